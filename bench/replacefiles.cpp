// Replace All over a folder of 2,000 pages (about 100 MB) with backups, beside the floor of
// merely reading every file and writing it back through the same atomic writer.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include "platform/files/textfile.h"
#include "tools/replaceinfiles.h"

using namespace kavrin;

namespace {

constexpr int kPages = 2000;
constexpr int kPageBytes = 50 * 1024;

// A page of about 50 KB with a few hits of "alpha" among table rows, links and text.
QByteArray page(int n) {
    QByteArray p = "<html>\r\n<head><title>Page " + QByteArray::number(n) + "</title></head>\r\n<body>\r\n";
    // Rows are added until the page reaches kPageBytes, so each page ends a little over 50 KB;
    // every 40th row, starting at row 0, adds one paragraph holding "alpha".
    for (int row = 0; p.size() < kPageBytes; ++row) {
        p += "<tr><td class=\"name\"><a href=\"page" + QByteArray::number(row) + ".html\">Item</a></td>"
             "<td align=\"right\">" + QByteArray::number(row) + ".50</td></tr>\r\n";
        if (row % 40 == 0) p += "<p>The alpha release of the catalogue, with caf\xC3\xA9 prices.</p>\r\n";
    }
    return p + "</body>\r\n</html>\r\n";
}

struct Site {
    QTemporaryDir dir;
    QStringList files;
    Site() {
        for (int i = 0; i < kPages; ++i) {
            // Pages go 200 to a folder, so i / 200 gives section0 to section9, and the replace
            // needs subFolders set to reach them.
            const QString folder = dir.path() + "/section" + QString::number(i / 200);
            QDir().mkpath(folder);
            const QString path = folder + "/page" + QString::number(i) + ".html";
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(page(i));
            files << path;
        }
    }
};

// Built on the first call and kept for the whole run; its temporary folder goes away when the
// static is destroyed at exit.
Site& site() {
    static Site s;
    return s;
}

void BM_ReadAndWriteEveryFile(benchmark::State& state) {
    Site& s = site();
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const QString& path : s.files) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            const QByteArray data = f.readAll();
            f.close();
            writeFileAtomically(path, data);
            // Bytes add up over every iteration, so SetBytesProcessed reports throughput across
            // all of them.
            bytes += data.size();
        }
    }
    state.SetBytesProcessed(bytes);
}

void BM_ReplaceAllWithBackups(benchmark::State& state) {
    Site& s = site();
    // Each iteration swaps the two words, so the second turns every omega back into alpha: the
    // files end as they started, and each run finds the same hits.
    bool forth = true;
    qint64 replacements = 0;
    for (auto _ : state) {
        FolderReplaceRun run;
        run.folder = s.dir.path();
        run.pattern = "*.html";
        run.subFolders = true;
        run.request = ReplaceRequest{forth ? "alpha" : "omega", forth ? "omega" : "alpha", 0, true};
        run.run();
        replacements += run.totalReplacements;
        forth = !forth;
    }
    state.counters["files"] = double(kPages);
    state.counters["replacements/run"] = double(replacements) / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_ReadAndWriteEveryFile)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReplaceAllWithBackups)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The site is built here, before any benchmark runs, so writing the 2,000 files falls outside
    // every timing.
    site();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
