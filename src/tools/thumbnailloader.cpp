/*
 * Reads pictures scaled to fit a box on a pool of worker threads and hands each result back on the
 * loader's own thread through queued calls. A shared generation counter ties every job to the load
 * that started it: `cancel` (which `load` and the destructor call first) bumps it, so a job that
 * is still running or queued drops its result both before reading and before emitting.
 */
#include "tools/thumbnailloader.h"

#include <QFile>
#include <QImageReader>
#include <QRunnable>
#include <QThread>

#include <cmath>

#include "platform/files/textfile.h"

namespace kavrin {

// `natural` is cleared first, so any failure leaves it invalid. An invalid `box` (as `readFull`
// passes) keeps the full size. Otherwise a larger picture is fitted to the box, e.g. 4000x3000 in
// 200x200 gives 200x150.
QImage readPicture(const QString& path, QSize box, QSize* natural) {
    // A pipe or a device under a picture's name would hold the reading thread, and the window
    // that waits for its threads when it closes, for ever.
    QFile file;
    if (natural) *natural = QSize();
    if (openRegularFile(path, &file) != OpenRead::Opened) return {};
    QImageReader reader(&file);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (natural) *natural = size;
    if (!size.isValid() || size.isEmpty()) return {};
    QSize target = size;
    if (box.isValid() && (size.width() > box.width() || size.height() > box.height()))
        target = size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // A decoder that cannot scale decodes the whole picture first: only within the limit.
    const bool scales = reader.supportsOption(QImageIOHandler::ScaledSize);
    // The pixel budget counts what the decoder really produces: the target when it can scale,
    // otherwise the whole picture, which is refused outright when over the limit.
    const qint64 decoded = scales ? qint64(target.width()) * target.height() : qint64(size.width()) * size.height();
    if (decoded > ThumbnailLoader::kMaxDecodePixels) {
        if (!scales) return {};
        // Both sides shrink by the square root of the ratio, so the area lands at about the limit
        // while keeping the aspect ratio.
        const double shrink = std::sqrt(double(ThumbnailLoader::kMaxDecodePixels) / decoded);
        target = QSize(qMax(1, int(target.width() * shrink)), qMax(1, int(target.height() * shrink)));
    }
    if (target != size) reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull()) return {};
    // A decoder may return a size other than the one asked for, so the image is rescaled to the
    // target.
    if (image.size() != target) image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

namespace {

class Job : public QRunnable {
public:
    Job(std::function<void()> work) : work_(std::move(work)) {}
    void run() override { work_(); }

private:
    std::function<void()> work_;
};

}  // namespace

ThumbnailLoader::ThumbnailLoader(QObject* parent)
    : QObject(parent), generation_(std::make_shared<std::atomic<int>>(0)) {
    // Leave a core to the window itself.
    pool_.setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 6));
}

ThumbnailLoader::~ThumbnailLoader() {
    cancel();
    pool_.waitForDone();
}

// `clear` drops jobs not yet started, and the counter bump stops those already running or waiting
// for delivery.
void ThumbnailLoader::cancel() {
    ++*generation_;
    pool_.clear();
    pending_ = 0;
}

void ThumbnailLoader::load(const QStringList& paths, QSize box) {
    cancel();
    const int generation = *generation_;
    pending_ = int(paths.size());
    // An empty list still reports `finished`, queued so that it arrives after `load` returns.
    if (paths.isEmpty()) {
        QMetaObject::invokeMethod(this, [this] { emit finished(); }, Qt::QueuedConnection);
        return;
    }
    auto current = generation_;
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths[i];
        pool_.start(new Job([this, current, generation, i, path, box] {
            if (*current != generation) return;
            QSize natural;
            const QImage thumbnail = readPicture(path, box, &natural);
            // Delivered on the window's thread, unless a newer load came meanwhile.
            QMetaObject::invokeMethod(
                this,
                [this, current, generation, i, thumbnail, natural] {
                    if (*current != generation) return;
                    emit thumbnailReady(i, thumbnail, natural);
                    // Every job delivers, even with a null image, so `pending_` reaches zero once
                    // per load.
                    if (--pending_ == 0) emit finished();
                },
                Qt::QueuedConnection);
        }));
    }
}

// This does not cancel; a later `load` or `cancel` discards it. Priority 1 puts it ahead of
// thumbnails still queued.
void ThumbnailLoader::readFull(const QString& path, int tag) {
    auto current = generation_;
    const int generation = *generation_;
    // The picture being looked at goes before thumbnails still waiting.
    pool_.start(new Job([this, current, generation, path, tag] {
                    if (*current != generation) return;
                    const QImage image = readPicture(path, QSize());
                    QMetaObject::invokeMethod(
                        this,
                        [this, current, generation, tag, image] {
                            if (*current == generation) emit fullImageReady(tag, image);
                        },
                        Qt::QueuedConnection);
                }),
                1);
}

}  // namespace kavrin
