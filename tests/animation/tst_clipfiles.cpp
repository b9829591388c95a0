/*
 * Judges the four clips in CLIP_DIR from three sides: ffprobe and ffmpeg run as separate processes
 * and report streams and pixels, AviClip reads the same files and must arrive at the same pixels,
 * and the last five tests look at what the pictures show. The tests of the first two kinds share
 * one table, clips(), and each fetches just the columns it needs. The picture tests compare
 * palette indices, which get their meaning from the palette that paletteIsShared pins down. Both
 * tools must be startable by name, or the tests that use them fail.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>
#include <optional>
#include <set>

#include "platform/clip/AviClip.h"
#include "platform/resources/Resources.h"
#include "res/resource.h"

using platform::AviClip;

namespace {

// These are palette indices, not colours: each one names a position in the table that
// paletteIsShared checks, so the two have to change together.
constexpr int kBackground = 14;  // cyan
constexpr int kDarkRed = 1;
constexpr int kDarkYellow = 3;
constexpr int kDarkBlue = 4;
constexpr int kLightGrey = 7;
constexpr int kDarkGrey = 8;
constexpr int kRed = 9;
constexpr int kYellow = 11;
constexpr int kBlue = 12;
constexpr int kWhite = 15;

// CLIP_DIR has to be a string literal, because it is joined to the slash at compile time.
QString clipPath(const QString& fileName)
{
    return QStringLiteral(CLIP_DIR "/") + fileName;
}

// A file that cannot be opened looks the same as an empty one, so a caller that compares contents
// must rule out empty data itself.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes are gone when this returns, so the tests count on the clip keeping no pointer into
// them.
std::optional<AviClip> parseFile(const QString& fileName)
{
    const QByteArray bytes = readFile(clipPath(fileName));
    return AviClip::parse(
        {reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<size_t>(bytes.size())});
}

// An exit code of -1 stands for a tool that did not start, ran too long or crashed; errors then
// says so in the first two cases.
struct ToolRun {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// A decoder of its own: what ffmpeg and ffprobe make of a clip is the judge of the files.
ToolRun runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.start();
    ToolRun run;
    // A missing program fails at the start, a hanging one after a minute. QProcess goes on
    // collecting both output streams while it waits, so a long output does not block the tool.
    if (!process.waitForStarted() || !process.waitForFinished(60'000)) {
        process.kill();
        // Waits for the kill to take effect, so that the QProcess is not destroyed while its
        // program still runs.
        process.waitForFinished();
        run.errors = program.toUtf8() + " did not run";
        return run;
    }
    // The exit code means something only after a normal exit, so a crash is turned into -1 and
    // cannot pass for success.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

// Every frame as 24-bit RGB, top row first, one frame after the other.
ToolRun decodeWithFfmpeg(const QString& fileName)
{
    // With "-v error" a good run leaves the error stream empty, which the tests check, and
    // "-xerror" makes ffmpeg stop with a failure on an error. "passthrough" keeps it from
    // repeating or dropping frames to fit a rate, which would upset the frame count. The last "-"
    // sends the pixels to standard output.
    return runTool(QStringLiteral("ffmpeg"),
                   {"-nostdin", "-v", "error", "-xerror", "-i", clipPath(fileName), "-fps_mode", "passthrough", "-f",
                    "rawvideo", "-pix_fmt", "rgb24", "-"});
}

// The pixels of one frame that differ from another frame, as (x, y) pairs.
QList<QPoint> changes(const AviClip& clip, int frame, int reference)
{
    // An empty list means that the frames are alike, so a caller that loops over the result must
    // check its size first or it proves nothing.
    QList<QPoint> changed;
    for (int y = 0; y < clip.height(); ++y)
        for (int x = 0; x < clip.width(); ++x)
            if (clip.pixel(frame, x, y) != clip.pixel(reference, x, y))
                changed.append(QPoint(x, y));
    return changed;
}

int count(const AviClip& clip, int frame, const std::set<int>& indices)
{
    int found = 0;
    for (const std::uint8_t pixel : clip.frame(frame))
        found += indices.count(pixel) ? 1 : 0;
    return found;
}

bool isCharge(int index)
{
    return index == kDarkBlue || index == kBlue;
}

// The highest and lowest rows with charge (dark or bright blue) in them; null when none.
std::optional<std::pair<int, int>> chargeRows(const AviClip& clip, int frame)
{
    // Rows are visited from the top, so the first hit fixes the upper row and each later one moves
    // the lower: charge in rows 12 to 27 ends as (12, 27).
    std::optional<std::pair<int, int>> rows;
    for (int y = 0; y < clip.height(); ++y)
        for (int x = 0; x < clip.width(); ++x)
            if (isCharge(clip.pixel(frame, x, y)))
                rows = std::pair(rows ? rows->first : y, y);
    return rows;
}

}  // namespace

// The four clips the build draws, judged by ffprobe and ffmpeg and by what they show.
class tst_ClipFiles final : public QObject {
    Q_OBJECT

private slots:
    void streams_data();
    void streams();
    // Qt Test looks for a table under the name of the test plus _data, so each test needs a slot
    // of its own even where the rows are the same.
    void ffmpegDecodesEveryFrame_data() { clips(); }
    void ffmpegDecodesEveryFrame();
    void cornersAreBackground_data() { clips(); }
    void cornersAreBackground();
    void readerMatchesFfmpeg_data() { clips(); }
    void readerMatchesFfmpeg();
    void paletteIsShared_data() { clips(); }
    void paletteIsShared();
    void embeddedResourcesAreTheFiles_data() { clips(); }
    void embeddedResourcesAreTheFiles();

    void chargeRisesByQuarters();
    void dischargingIsChargingReversed();
    void noBatteryBlinksAProhibitionSign();
    void mainsFlashesAboveTheProngs();
    void mainsBulgeRunsDownTheCable();

private:
    // Kept out of the slots, since Qt Test would otherwise run it as a test.
    void clips();
};

void tst_ClipFiles::clips()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<quint32>("microseconds");
    QTest::addColumn<QString>("streamName");

    // Rate and microseconds state one duration in two ways, as ffprobe and AviClip report it: 3
    // frames a second are 1,000,000 / 3 = 333,333 microseconds, the fraction dropped.
    QTest::newRow("mains") << IDR_AVI_MAINS << "mains.avi" << 33 << 40 << 5 << "3/1" << 333'333u << "Mains Pulse";
    QTest::newRow("charging") << IDR_AVI_CHARGING << "charging.avi" << 20 << 32 << 5 << "1/1" << 1'000'000u
                              << "Battery charging";
    QTest::newRow("discharging") << IDR_AVI_DISCHARGING << "discharging.avi" << 20 << 32 << 5 << "2/1" << 500'000u
                                 << "Battery discharging";
    // The stream name is the same as in the charging clip, so it cannot be used to tell the two
    // apart.
    QTest::newRow("no battery") << IDR_AVI_NOBATTERY << "nobattery.avi" << 20 << 32 << 2 << "1/1" << 1'000'000u
                                << "Battery charging";
}

void tst_ClipFiles::streams_data()
{
    clips();
}

void tst_ClipFiles::streams()
{
    QFETCH(QString, fileName);
    // "-count_frames" makes ffprobe decode the stream and count, which fills nb_read_frames;
    // nb_frames is what the file claims. Both must match the table.
    const ToolRun probe = runTool(QStringLiteral("ffprobe"),
                                  {"-v", "error", "-show_streams", "-count_frames", "-of", "json", clipPath(fileName)});
    QVERIFY2(probe.exitCode == 0, probe.errors.constData());
    // A tool can complain and still exit with 0, so the error stream is checked as well.
    QVERIFY2(probe.errors.isEmpty(), probe.errors.constData());

    const QJsonArray streams = QJsonDocument::fromJson(probe.output).object().value("streams").toArray();
    QCOMPARE(streams.size(), 1);  // no sound
    const QJsonObject stream = streams.first().toObject();
    QCOMPARE(stream.value("codec_type").toString(), QStringLiteral("video"));
    QCOMPARE(stream.value("codec_name").toString(), QStringLiteral("rawvideo"));
    QCOMPARE(stream.value("pix_fmt").toString(), QStringLiteral("pal8"));
    QTEST(stream.value("width").toInt(), "width");
    QTEST(stream.value("height").toInt(), "height");
    // ffprobe writes the frame counts as JSON strings, unlike width and height. Calling toInt() on
    // them directly would give 0.
    QTEST(stream.value("nb_read_frames").toString().toInt(), "frames");
    QTEST(stream.value("nb_frames").toString().toInt(), "frames");
    QTEST(stream.value("r_frame_rate").toString(), "rate");
    QTEST(stream.value("tags").toObject().value("title").toString(), "streamName");
}

void tst_ClipFiles::ffmpegDecodesEveryFrame()
{
    QFETCH(QString, fileName);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, frames);
    const ToolRun decoded = decodeWithFfmpeg(fileName);
    QVERIFY2(decoded.exitCode == 0, decoded.errors.constData());
    QVERIFY2(decoded.errors.isEmpty(), decoded.errors.constData());
    // Three bytes a pixel without padding: the mains clip gives 33 x 40 x 3 x 5 = 19,800. A lost
    // or repeated frame changes the size.
    QCOMPARE(decoded.output.size(), qsizetype(width) * height * 3 * frames);
}

void tst_ClipFiles::cornersAreBackground()
{
    QFETCH(QString, fileName);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, frames);
    const ToolRun decoded = decodeWithFfmpeg(fileName);
    // Keeps the offsets below inside the output. It also catches a tool that did not run, whose
    // output is empty.
    QCOMPARE(decoded.output.size(), qsizetype(width) * height * 3 * frames);

    // The length is given because the first byte is zero and would otherwise end the string.
    const QByteArray cyan("\x00\xFF\xFF", 3);
    for (int frame = 0; frame < frames; ++frame) {
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(width - 1, 0), QPoint(0, height - 1), QPoint(width - 1, height - 1)}) {
            // Whole rows first, then pixels, then bytes: the lower right corner of frame 1 in a 20
            // x 32 clip is at ((32 + 31) x 20 + 19) x 3 = 3837, the last pixel of the first 3840
            // bytes.
            const qsizetype at = ((qsizetype(frame) * height + corner.y()) * width + corner.x()) * 3;
            QVERIFY2(decoded.output.mid(at, 3) == cyan,
                     qPrintable(QStringLiteral("frame %1, corner %2,%3").arg(frame).arg(corner.x()).arg(corner.y())));
        }
    }
}

void tst_ClipFiles::readerMatchesFfmpeg()
{
    QFETCH(QString, fileName);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, frames);
    QFETCH(quint32, microseconds);
    QFETCH(QString, streamName);
    const ToolRun decoded = decodeWithFfmpeg(fileName);
    QVERIFY2(decoded.exitCode == 0, decoded.errors.constData());

    const auto clip = parseFile(fileName);
    QVERIFY(clip);
    QCOMPARE(clip->width(), width);
    QCOMPARE(clip->height(), height);
    QCOMPARE(clip->frameCount(), frames);
    QCOMPARE(clip->microsecondsPerFrame(), microseconds);
    QCOMPARE(QString::fromStdString(clip->streamName()), streamName);

    // Built in the order ffmpeg writes: frame after frame, top row first, red, green, blue. A
    // reader that left the rows bottom-up, as the file format stores them, would fail here.
    QByteArray ours;
    for (int frame = 0; frame < frames; ++frame) {
        for (const std::uint8_t index : clip->frame(frame)) {
            // The colour holds alpha, red, green and blue from the top byte down. The casts keep
            // the low byte, so 0xFFBF0000 becomes BF 00 00 and alpha is left out.
            const std::uint32_t colour = clip->palette()[index];
            ours.append(char(colour >> 16)).append(char(colour >> 8)).append(char(colour));
        }
    }
    QCOMPARE(ours.size(), decoded.output.size());
    QVERIFY(ours == decoded.output);
}

void tst_ClipFiles::paletteIsShared()
{
    QFETCH(QString, fileName);
    // The order counts as much as the colours: swapping two entries would change what the index
    // constants mean.
    const std::vector<std::uint32_t> shared = {
        0xFF000000, 0xFFBF0000, 0xFF00BF00, 0xFFBFBF00, 0xFF0000BF, 0xFFBF00BF, 0xFF00BFBF, 0xFFC0C0C0,
        0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
    };
    const auto clip = parseFile(fileName);
    QVERIFY(clip);
    QCOMPARE(clip->palette(), shared);
}

void tst_ClipFiles::embeddedResourcesAreTheFiles()
{
    QFETCH(int, id);
    QFETCH(QString, fileName);
    const platform::res::BinaryResource* resource = platform::res::findBinary("AVI", id);
    QVERIFY(resource);
    const QByteArray embedded(reinterpret_cast<const char*>(resource->data.data()), qsizetype(resource->data.size()));
    // Without this, an empty resource and an unreadable file would compare equal.
    QVERIFY(!embedded.isEmpty());
    QVERIFY(embedded == readFile(clipPath(fileName)));
}

void tst_ClipFiles::chargeRisesByQuarters()
{
    const auto clip = parseFile("charging.avi");
    QVERIFY(clip);
    QVERIFY(!chargeRows(*clip, 0));
    const auto full = chargeRows(*clip, 4);
    QVERIFY(full);
    const int fullRows = full->second - full->first + 1;
    // At least 17 of the 32 rows, so a quarter is four rows or more and the tolerance of one row
    // below cannot hide a missing step.
    QVERIFY(fullRows > clip->height() / 2);
    for (int frame = 1; frame < 5; ++frame) {
        const auto rows = chargeRows(*clip, frame);
        QVERIFY(rows);
        QCOMPARE(rows->second, full->second);  // from the bottom of the cell up
        const int height = rows->second - rows->first + 1;
        // A full cell need not divide by four. With 22 rows, frame 1 is expected at 22 / 4 = 5,
        // and 4 to 6 rows pass.
        QVERIFY2(qAbs(height - fullRows * frame / 4) <= 1,
                 qPrintable(QStringLiteral("frame %1: %2 of %3 rows").arg(frame).arg(height).arg(fullRows)));
        // The charge mixes dark and bright blue pixel by pixel.
        for (int y = 0; y < clip->height(); ++y)
            for (int x = 0; x + 1 < clip->width(); ++x) {
                // Only neighbours in one row that are both charge are compared, so the edges of
                // the cell do not count. The loop ends one column early to keep x + 1 inside.
                const int left = clip->pixel(frame, x, y);
                const int right = clip->pixel(frame, x + 1, y);
                if (isCharge(left) && isCharge(right))
                    QVERIFY(left != right);
            }
    }
    // The red plus and minus stay in sight on any charge.
    for (int frame = 0; frame < 5; ++frame)
        QVERIFY(count(*clip, frame, {kRed}) > 0);
}

void tst_ClipFiles::dischargingIsChargingReversed()
{
    const auto charging = parseFile("charging.avi");
    const auto discharging = parseFile("discharging.avi");
    QVERIFY(charging && discharging);
    for (int frame = 0; frame < 5; ++frame) {
        // Frame 0 is set against frame 4, and frame 2 against itself. The comparison takes both
        // ends, so frames of different length are unequal.
        const auto theirs = charging->frame(4 - frame);
        const auto ours = discharging->frame(frame);
        QVERIFY2(std::equal(ours.begin(), ours.end(), theirs.begin(), theirs.end()),
                 qPrintable(QString::number(frame)));
    }
}

void tst_ClipFiles::noBatteryBlinksAProhibitionSign()
{
    const auto charging = parseFile("charging.avi");
    const auto noBattery = parseFile("nobattery.avi");
    QVERIFY(charging && noBattery);
    const auto empty = charging->frame(0);
    const auto alone = noBattery->frame(1);
    QVERIFY(std::equal(alone.begin(), alone.end(), empty.begin(), empty.end()));

    // The sign is all that frame 0 adds, and it is dark red through the middle of the cell.
    const QList<QPoint> sign = changes(*noBattery, 0, 1);
    // The minimum also keeps the loop below from passing on an empty list.
    QVERIFY(sign.size() > 30);
    for (const QPoint point : sign)
        QCOMPARE(int(noBattery->pixel(0, point.x(), point.y())), kDarkRed);
    QCOMPARE(int(noBattery->pixel(0, noBattery->width() / 2, noBattery->height() / 2)), kDarkRed);
    QCOMPARE(count(*noBattery, 1, {kDarkRed}), 0);
}

void tst_ClipFiles::mainsFlashesAboveTheProngs()
{
    const auto clip = parseFile("mains.avi");
    QVERIFY(clip);
    // The height stands for "not found". The outer loop stops after the first row with yellow in
    // it, and the check below refuses the starting value too, since 40 is not under 20.
    int prongTop = clip->height();
    for (int y = 0; y < clip->height() && prongTop == clip->height(); ++y)
        for (int x = 0; x < clip->width(); ++x)
            if (clip->pixel(0, x, y) == kYellow || clip->pixel(0, x, y) == kDarkYellow)
                prongTop = y;
    // More than two rows have to stay free above the prongs, or the flash would have no place.
    QVERIFY(prongTop > 2 && prongTop < clip->height() / 2);

    const QList<QPoint> flash = changes(*clip, 1, 0);
    QVERIFY(flash.size() > 10);
    std::set<int> colours;
    for (const QPoint point : flash) {
        QVERIFY(point.y() < prongTop);
        colours.insert(clip->pixel(1, point.x(), point.y()));
    }
    // Equal sets mean that both colours occur and no other does. The extra parentheses keep the
    // comma inside the braces from splitting the macro's arguments.
    QCOMPARE(colours, (std::set<int>{kYellow, kWhite}));
}

void tst_ClipFiles::mainsBulgeRunsDownTheCable()
{
    const auto clip = parseFile("mains.avi");
    QVERIFY(clip);
    // Each later row with light grey replaces the earlier one, which leaves the lowest.
    int plugBottom = 0;
    for (int y = 0; y < clip->height(); ++y)
        for (int x = 0; x < clip->width(); ++x)
            if (clip->pixel(0, x, y) == kLightGrey)
                plugBottom = y;

    // Starts at the right edge and the top, so the first bulge passes wherever it lies in the
    // picture, and only the later frames are held to the one before.
    QPointF previous(clip->width(), 0);
    // Frame 0 is the plain picture to compare with and frame 1 is the flash, so the bulge has
    // frames 2 to 4.
    for (int frame = 2; frame <= 4; ++frame) {
        const QList<QPoint> bulge = changes(*clip, frame, 0);
        QVERIFY2(bulge.size() >= 4, qPrintable(QString::number(frame)));
        QPointF centre;
        for (const QPoint point : bulge) {
            QCOMPARE(int(clip->pixel(frame, point.x(), point.y())), kDarkGrey);
            QVERIFY(point.y() > plugBottom);
            // Adding each point divided by their number gives the mean: (10, 30) and (12, 32) add
            // up as (5, 15) + (6, 16) = (11, 31).
            centre += QPointF(point) / bulge.size();
        }
        // Away from the plug: further left and no higher than before.
        QVERIFY2(centre.x() < previous.x() && centre.y() >= previous.y(), qPrintable(QString::number(frame)));
        previous = centre;
    }
    // The last bulge must have reached the left quarter, x below 33 / 4.0 = 8.25, while the corner
    // itself stays background.
    QVERIFY(previous.x() < clip->width() / 4.0);
    QCOMPARE(int(clip->pixel(4, 0, clip->height() - 1)), kBackground);
}

QTEST_GUILESS_MAIN(tst_ClipFiles)
#include "tst_clipfiles.moc"
