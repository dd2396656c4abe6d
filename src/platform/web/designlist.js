// Bulleted and numbered lists in the design view, made by the page script: the engine's command
// puts the new list inside the paragraph it is given (<p><ul>...</ul></p>, which no parser reads
// back as written). Here a paragraph becomes the list's item and the list stands where the
// paragraph stood; a heading (or preformatted text) goes into an item whole and stays what it is;
// text that stands in a container of its own (a cell, the body, a box of the page's) gets its list
// there. A list made next to one of its kind becomes part of it, so that its numbering runs on.
// In a list, the list's own button gives the items back as the blocks they were made from, and
// the other button changes the list's kind.
// Plain DOM changes, made at once: the design script's history sees them as one step.
(function () {
  'use strict';
  if (window.kvList) return;

  const blockTags = new Set(['ADDRESS', 'ARTICLE', 'ASIDE', 'BLOCKQUOTE', 'BODY', 'CAPTION', 'CENTER', 'DD', 'DETAILS',
    'DIR', 'DIV', 'DL', 'DT', 'FIELDSET', 'FIGCAPTION', 'FIGURE', 'FOOTER', 'FORM', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6',
    'HEADER', 'HR', 'LEGEND', 'LI', 'LISTING', 'MAIN', 'MENU', 'NAV', 'OL', 'P', 'PRE', 'SECTION', 'SUMMARY',
    'TABLE', 'TBODY', 'TD', 'TFOOT', 'TH', 'THEAD', 'TR', 'UL', 'XMP', 'PLAINTEXT', 'NOSCRIPT']);
  const listTags = new Set(['UL', 'OL', 'DIR', 'MENU']);
  // Blocks that may not hold a list: they go into an item whole.
  const whole = new Set(['H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'PRE', 'ADDRESS', 'LISTING', 'XMP', 'PLAINTEXT', 'HR', 'TABLE', 'DL']);
  const tableParts = new Set(['TABLE', 'TBODY', 'THEAD', 'TFOOT', 'TR', 'COLGROUP']);

  // By tag, not by how a style sheet shows it: a span shown as a block may stand in a paragraph,
  // where no list may go.
  const isBlock = (n) => !!n && n.nodeType === 1 && blockTags.has(n.tagName);
  const blankText = (n) => n.nodeType === 3 && !/[^ \t\r\n]/.test(n.data);
  const isBr = (n) => n.nodeType === 1 && n.tagName === 'BR';
  function elementOf(n) { return n.nodeType === 1 ? n : n.parentElement; }
  function nearestBlock(n) {
    for (let e = elementOf(n); e; e = e.parentElement) if (isBlock(e)) return e;
    return document.body;
  }
  // A paragraph, or a box the author did not style or name that holds nothing but its line: it
  // becomes the item.
  function becomesItem(el) {
    if (el.tagName === 'P') return true;
    if (el.tagName !== 'DIV' || el.attributes.length) return false;
    for (const c of el.children) if (isBlock(c)) return false;
    return true;
  }
  // The innermost list a place is in.
  function listOf(n) {
    for (let e = elementOf(n); e && e !== document.body; e = e.parentElement) if (listTags.has(e.tagName)) return e;
    return null;
  }
  const kindOf = (list) => (list.tagName === 'OL' ? 'ol' : 'ul');

  // What the list takes for a place: the block it is in, as siblings `first` to `last` of the
  // list's parent-to-be; or, where the place is in a container's own text, the line of it around
  // the place (between blocks and line breaks).
  function unitAt(n, o) {
    if (n.nodeType === 1 && n.childNodes.length) n = n.childNodes[Math.min(o, n.childNodes.length - 1)];
    const block = nearestBlock(n);
    if (block !== document.body && (becomesItem(block) || whole.has(block.tagName))) return { first: block, last: block };
    if (n === block) return { first: null, last: null, holder: block };
    let top = n;
    while (top.parentNode !== block) top = top.parentNode;
    let first = top;
    let last = top;
    if (!isBlock(top) && !isBr(top)) {
      while (first.previousSibling && !isBlock(first.previousSibling) && !isBr(first.previousSibling)) first = first.previousSibling;
      while (last.nextSibling && !isBlock(last.nextSibling) && !isBr(last.nextSibling)) last = last.nextSibling;
    }
    return { first, last };
  }
  function siblingsFrom(first, last) {
    const out = [];
    for (let x = first; x; x = x.nextSibling) { out.push(x); if (x === last) break; }
    return out;
  }
  // The text of a line, its blanks at either end left out of it as text of their own: they keep
  // standing between the blocks where the source has them.
  function trimmed(nodes) {
    const first = nodes[0];
    const last = nodes[nodes.length - 1];
    if (first.nodeType === 3 && !blankText(first)) {
      const k = first.data.search(/[^ \t\r\n]/);
      if (k > 0) nodes[0] = first.splitText(k);
    }
    if (last.nodeType === 3 && !blankText(last)) {
      const m = /[ \t\r\n]+$/.exec(last.data);
      if (m) last.splitText(m.index);
    }
    return nodes;
  }

  function rename(el, tag) {
    const n = document.createElement(tag);
    for (const a of el.attributes) n.setAttribute(a.name, a.value);
    while (el.firstChild) n.appendChild(el.firstChild);
    el.replaceWith(n);
    return n;
  }

  // The nodes from the first place's unit to the last's, as items: each block one (a list's items
  // join the new list), each line of text between them one; the blanks between them stay between.
  function items(nodes) {
    const out = [];
    let line = null;
    for (const x of nodes) {
      if (isBlock(x)) { line = null; out.push(x); }
      else if (isBr(x)) { line = null; x.remove(); }
      else if (blankText(x) && !line) out.push(x);
      else { if (!line) out.push((line = [])); line.push(x); }
    }
    return out;
  }

  function make(tag) {
    const r = getSelection().rangeCount ? getSelection().getRangeAt(0) : null;
    const body = document.body;
    if (!r || !body || !body.contains(r.startContainer) || !body.contains(r.endContainer)) return true;
    const inside = listOf(r.startContainer);
    if (inside) {
      if (kindOf(inside) === tag) unlist(inside, r);
      else swapKind(inside, tag);
      return true;
    }
    const from = unitAt(r.startContainer, r.startOffset);
    let to = unitAt(r.endContainer, r.endOffset);
    // A selection that ends at the start of a line (a line chosen whole) does not take that line.
    if (!r.collapsed && to.first !== from.first && to.first) {
      const head = document.createRange();
      head.setStartBefore(to.first);
      head.setEnd(r.endContainer, r.endOffset);
      if (!/[^ \t\r\n]/.test(head.toString()) && !head.cloneContents().querySelector('img,input,select,textarea,hr,table')) to = from;
    }

    let nodes;
    let holder = null;
    if (!from.first) { holder = from.holder; nodes = []; }
    else if (from.first === to.first || !to.first) nodes = siblingsFrom(from.first, from.last);
    else {
      const span = document.createRange();
      span.setStartBefore(from.first);
      span.setEndAfter(to.last);
      let common = span.commonAncestorContainer;
      if (common.nodeType !== 1) common = common.parentNode;
      if (tableParts.has(common.tagName)) nodes = siblingsFrom(from.first, from.last);
      else {
        let a = from.first;
        while (a.parentNode !== common) a = a.parentNode;
        let b = to.last;
        while (b.parentNode !== common) b = b.parentNode;
        nodes = siblingsFrom(a, b);
      }
    }
    // The blanks before the first item and after the last stay outside the list.
    const spot = nodes.length ? nodes[0] : null;
    if (nodes.length) nodes = trimmed(nodes);
    while (nodes.length && blankText(nodes[0])) nodes.shift();
    while (nodes.length && blankText(nodes[nodes.length - 1])) nodes.pop();

    const list = document.createElement(tag);
    const renamed = new Map();
    const emptyItem = () => {
      const li = document.createElement('li');
      li.appendChild(document.createElement('br'));
      list.appendChild(li);
      return li;
    };
    if (!nodes.length) {
      // An empty container (a cell), or a line of nothing: a list of one empty item.
      const li = emptyItem();
      if (holder) holder.appendChild(list); else spot.parentNode.insertBefore(list, spot);
      joinNeighbours(list);
      getSelection().collapse(li, 0);
      return true;
    }
    // Split to leave its blanks out, the text keeps the selection where it was.
    const cur = getSelection().getRangeAt(0);
    const saved = { sc: cur.startContainer, so: cur.startOffset, ec: cur.endContainer, eo: cur.endOffset };
    const last = nodes[nodes.length - 1];
    // The line break that ended the line taken is the item's end now.
    const ending = last.nextSibling && isBr(last.nextSibling) && !isBlock(last) ? last.nextSibling : null;
    nodes[0].parentNode.insertBefore(list, nodes[0]);
    for (const it of items(nodes)) {
      if (Array.isArray(it)) {
        const li = document.createElement('li');
        for (const x of it) li.appendChild(x);
        list.appendChild(li);
      } else if (it.nodeType !== 1) list.appendChild(it);
      else if (listTags.has(it.tagName)) {
        // One line's blanks between its first item and the item before.
        if (it.firstChild && blankText(it.firstChild) && list.lastChild && blankText(list.lastChild)) it.firstChild.remove();
        while (it.firstChild) list.appendChild(it.firstChild);
        it.remove();
      } else if (becomesItem(it)) {
        const li = rename(it, 'li');
        renamed.set(it, li);
        list.appendChild(li);
      } else {
        const li = document.createElement('li');
        li.appendChild(it);
        list.appendChild(li);
      }
    }
    if (ending) ending.remove();
    if (!list.firstChild) emptyItem();
    joinNeighbours(list);

    const place = (n) => renamed.get(n) || n;
    try {
      const sc = place(saved.sc);
      const ec = place(saved.ec);
      const len = (n) => (n.nodeType === 1 ? n.childNodes.length : n.length);
      getSelection().setBaseAndExtent(sc, Math.min(saved.so, len(sc)), ec, Math.min(saved.eo, len(ec)));
    } catch (e) {
      getSelection().collapse(list.querySelector('li') || list, 0);
    }
    return true;
  }

  // The other button in a list: the whole list becomes one of the other kind, its items and
  // attributes as they were.
  function swapKind(list, tag) {
    const r = getSelection().getRangeAt(0);
    const saved = { sc: r.startContainer, so: r.startOffset, ec: r.endContainer, eo: r.endOffset };
    const made = rename(list, tag);
    const at = (n) => (n === list ? made : n);
    getSelection().setBaseAndExtent(at(saved.sc), saved.so, at(saved.ec), saved.eo);
  }

  // The list's own button in a list: the items the selection touches leave it, each the block it
  // was made from (an item of text a paragraph, one that holds blocks those blocks); the items
  // before and after them stay lists of their own.
  function unlist(list, r) {
    const child = (n) => { while (n.parentNode !== list) n = n.parentNode; return n; };
    const isItem = (x) => x.nodeType === 1 && x.tagName === 'LI';
    let first = list.contains(r.startContainer) && r.startContainer !== list ? child(r.startContainer) : list.childNodes[r.startOffset];
    let last = list.contains(r.endContainer) && r.endContainer !== list ? child(r.endContainer) : list.childNodes[Math.max(0, r.endOffset - 1)];
    if (!last || !first || (first.compareDocumentPosition(last) & Node.DOCUMENT_POSITION_PRECEDING)) last = first;
    while (first && !isItem(first) && first !== last) first = first.nextSibling;
    while (last && !isItem(last) && last !== first) last = last.previousSibling;
    if (!first || !isItem(first)) return;
    const saved = { sc: r.startContainer, so: r.startOffset, ec: r.endContainer, eo: r.endOffset };
    const renamed = new Map();
    // The items after the selected ones, in a list of their own.
    const rest = list.cloneNode(false);
    rest.removeAttribute('id');
    while (last.nextSibling) rest.appendChild(last.nextSibling);
    const taken = siblingsFrom(first, last);
    // The blanks that stood before the first item taken go out with it.
    for (let x = first.previousSibling; x && blankText(x); x = x.previousSibling) taken.unshift(x);
    const parent = list.parentNode;
    let before = list.nextSibling;
    const put = (x) => parent.insertBefore(x, before);
    for (const x of taken) {
      if (!isItem(x)) { put(x); continue; }
      const kids = Array.from(x.childNodes);
      if (!kids.some(isBlock) && !kids.some((k) => k.nodeType === 1 && listTags.has(k.tagName))) {
        const p = rename(x, 'p');
        renamed.set(x, p);
        put(p);
        continue;
      }
      // Blocks stay as they are; the text between them is a paragraph each.
      let line = null;
      for (const k of kids) {
        if (isBlock(k) || (blankText(k) && !line)) { line = null; put(k); continue; }
        if (!line) { line = document.createElement('p'); put(line); }
        line.appendChild(k);
      }
      x.remove();
    }
    // The blanks after the last item taken stand between it and the rest.
    while (rest.firstChild && blankText(rest.firstChild)) put(rest.firstChild);
    if (Array.prototype.some.call(rest.childNodes, isItem)) put(rest);
    if (!Array.prototype.some.call(list.childNodes, isItem)) {
      while (list.firstChild) parent.insertBefore(list.firstChild, list);
      list.remove();
    }
    const at = (n) => renamed.get(n) || n;
    try {
      const sc = at(saved.sc), ec = at(saved.ec);
      const len = (n) => (n.nodeType === 1 ? n.childNodes.length : n.length);
      getSelection().setBaseAndExtent(sc, Math.min(saved.so, len(sc)), ec, Math.min(saved.eo, len(ec)));
    } catch (e) { /* the selection stays where the changes moved it */ }
  }

  // A list of the same kind just before or after the new one (blanks between) takes its items.
  function joinNeighbours(list) {
    const neighbour = (back) => {
      let x = back ? list.previousSibling : list.nextSibling;
      const between = [];
      while (x && blankText(x)) { between.push(x); x = back ? x.previousSibling : x.nextSibling; }
      return x && x.nodeType === 1 && x.tagName === list.tagName ? { list: x, between } : null;
    };
    // One line's blanks between the items that meet: the list's own, or else those between the lists.
    const before = neighbour(true);
    if (before) {
      const own = before.list.lastChild && blankText(before.list.lastChild);
      for (const x of before.between.reverse()) if (own) x.remove(); else before.list.appendChild(x);
      while (list.firstChild) before.list.appendChild(list.firstChild);
      list.remove();
      list = before.list;
    }
    const after = neighbour(false);
    if (after && after.list.cloneNode(false).isEqualNode(list.cloneNode(false))) {
      if (after.between.length && after.list.firstChild && blankText(after.list.firstChild)) after.list.firstChild.remove();
      for (const x of after.between) list.appendChild(x);
      while (after.list.firstChild) list.appendChild(after.list.firstChild);
      after.list.remove();
    }
  }

  window.kvList = { make, rename };
})();
