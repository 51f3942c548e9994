// Pictures chosen for the form's picture element: how long reading one for
// the upload takes (the decode, and the scaling a format does while it
// decodes), for the pictures that take Qt longest: a one-colour 15000x15000
// PNG of 687 KB, an 8000x6000 GIF, a 16-bit 5000x3600 PNG, and an ordinary
// camera JPEG of 4000x3000 for comparison.

#include "BenchScreens.h"
#include "PictureFiles.h"
#include "forms/FeImage.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

namespace
{

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A noisy photo-like JPEG: quality 90, as a camera writes.
QByteArray cameraJpeg(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    quint32 seed = 1;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = qRgb((x * 255 / size.width()) ^ (seed >> 28), (y * 255 / size.height()), int(seed >> 24));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return jpeg;
}

// The picture's file, written once.
QString pictureFile(const char *name, const std::function<QByteArray()> &make)
{
    const QString path = folder().filePath(QLatin1String(name));
    if (!QFile::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(make());
    }
    return path;
}

void readForUpload(benchmark::State &state, const QString &path)
{
    QSize read;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        FeImage::ReadProblem problem = FeImage::ReadProblem::None;
        QImage image = FeImage::readForUpload(path, 1.0, &problem);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (image.isNull()) {
            state.SkipWithError("the picture was not read");
            return;
        }
        read = image.size();
    }
    state.counters["file_kb"] = double(QFile(path).size()) / 1024;
    state.counters["read_megapixels"] = double(read.width()) * read.height() / 1e6;
}

void BM_ReadPng15000(benchmark::State &state)
{
    readForUpload(state,
        pictureFile("flat-15000.png", [] { return PictureFiles::flatPng(QSize(15000, 15000), QColor(40, 160, 60)); }));
}
BENCHMARK(BM_ReadPng15000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadGif8000(benchmark::State &state)
{
    readForUpload(state, pictureFile("grey-8000.gif", [] { return PictureFiles::greyGif(QSize(8000, 6000)); }));
}
BENCHMARK(BM_ReadGif8000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadPng16Bit5000(benchmark::State &state)
{
    readForUpload(state, pictureFile("grey-16bit.png", [] { return PictureFiles::greyPng16(QSize(5000, 3600)); }));
}
BENCHMARK(BM_ReadPng16Bit5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadCameraJpeg(benchmark::State &state)
{
    readForUpload(state, pictureFile("camera.jpg", [] { return cameraJpeg(QSize(4000, 3000)); }));
}
BENCHMARK(BM_ReadCameraJpeg)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return runScreenBenchmarks(argc, argv);
}
