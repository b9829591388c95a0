/*
 * Feeds AviClip::parse the embedded "AVI" resources and then edited copies of the charging clip,
 * and checks what it accepts and what it refuses. Each row of the damage tables carries a Damage,
 * a function that edits the bytes in place; the test takes a fresh copy of the clip, applies the
 * edit and parses the result. The edits find their target by searching for a four-letter chunk
 * code, so they depend on its first occurrence being the wanted chunk. The rejection tests parse
 * the untouched copy first, so that a refusal can be put down to the edit.
 */
#include <QtTest>
#include <functional>

#include "platform/clip/AviClip.h"
#include "platform/resources/Resources.h"
#include "res/resource.h"

using platform::AviClip;

namespace {

using Damage = std::function<void(QByteArray&)>;

// The charging clip as the program embeds it: 20 x 32, five frames, every field in place.
QByteArray chargingClip()
{
    // The QByteArray constructor copies the data, so the edits leave the embedded resource alone.
    // A missing resource gives an empty array, which the tests catch before they rely on it.
    const platform::res::BinaryResource* resource = platform::res::findBinary("AVI", IDR_AVI_CHARGING);
    return resource ? QByteArray(reinterpret_cast<const char*>(resource->data.data()), qsizetype(resource->data.size()))
                    : QByteArray();
}

std::optional<AviClip> parse(const QByteArray& bytes)
{
    return AviClip::parse({reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size())});
}

// Where the body of the first chunk with the code starts.
qsizetype bodyOf(const QByteArray& bytes, const char* code)
{
    // Skips the code and the size field, four bytes each. A code that does not occur makes indexOf
    // return -1 and the result 7, so callers must name a chunk that is there.
    return bytes.indexOf(code) + 8;
}

quint32 getU32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

void putU32(QByteArray& bytes, qsizetype at, quint32 value)
{
    // The type of the value decides how many bytes are written, here four. Nothing checks the
    // range: the field must lie inside the array.
    qToLittleEndian(value, bytes.data() + at);
}

void putU16(QByteArray& bytes, qsizetype at, quint16 value)
{
    // Two bytes only: the bit count at 14 is followed directly by the compression at 16, and a
    // four-byte write would overwrite half of that too.
    qToLittleEndian(value, bytes.data() + at);
}

void rename(QByteArray& bytes, const char* from, const char* to)
{
    // Both codes are four letters long, so no offset or size elsewhere in the file shifts and only
    // the missing chunk is left to object to.
    bytes.replace(bytes.indexOf(from), 4, to);
}

// Fields of the main header, the stream header, the bitmap format and an index entry.
Damage mainHeader(qsizetype field, quint32 value)
{
    // The search runs when the damage is applied, not when the row is made. Field and value are
    // captured by value because they are gone by then.
    return [=](QByteArray& bytes) { putU32(bytes, bodyOf(bytes, "avih") + field, value); };
}

Damage format32(qsizetype field, quint32 value)
{
    return [=](QByteArray& bytes) { putU32(bytes, bodyOf(bytes, "strf") + field, value); };
}

Damage indexEntry(int entry, qsizetype field, quint32 value)
{
    // Index entries are 16 bytes each: the offset field of entry 1 lies 16 + 8 = 24 bytes into the
    // body.
    return [=](QByteArray& bytes) { putU32(bytes, bodyOf(bytes, "idx1") + 16 * entry + field, value); };
}

// Byte offsets from the start of a body: the first two apply to avih, the next five to strf, the
// last two to one entry of idx1. Equal numbers in different groups are unrelated.
constexpr qsizetype kMicrosecondsPerFrame = 0;
constexpr qsizetype kTotalFrames = 16;
constexpr qsizetype kWidth = 4;
constexpr qsizetype kHeight = 8;
constexpr qsizetype kBitCount = 14;
constexpr qsizetype kCompression = 16;
constexpr qsizetype kColoursUsed = 32;
constexpr qsizetype kEntryOffset = 8;
constexpr qsizetype kEntrySize = 12;

}  // namespace

// Lets QVariant hold a Damage, which the test tables need. The macro specialises a Qt template, so
// it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Damage)

// The reader of the clips: what it takes, and the damage it refuses without reading astray.
class tst_AviClip final : public QObject {
    Q_OBJECT

private slots:
    void readsTheProgramsClips_data();
    void readsTheProgramsClips();
    void acceptedVariants_data();
    void acceptedVariants();
    void rejectsDamage_data();
    void rejectsDamage();
    void rejectsEveryTruncation();
};

void tst_AviClip::readsTheProgramsClips_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("frames");
    QTest::addColumn<quint32>("microseconds");

    QTest::newRow("mains") << IDR_AVI_MAINS << 33 << 40 << 5 << 333'333u;
    QTest::newRow("charging") << IDR_AVI_CHARGING << 20 << 32 << 5 << 1'000'000u;
    QTest::newRow("discharging") << IDR_AVI_DISCHARGING << 20 << 32 << 5 << 500'000u;
    QTest::newRow("no battery") << IDR_AVI_NOBATTERY << 20 << 32 << 2 << 1'000'000u;
}

void tst_AviClip::readsTheProgramsClips()
{
    QFETCH(int, id);
    const platform::res::BinaryResource* resource = platform::res::findBinary("AVI", id);
    QVERIFY(resource);
    const auto clip = AviClip::parse(resource->data);
    QVERIFY(clip);
    // QTEST compares with the named column of the current row and wants the same type, which is
    // why the microseconds column is quint32 and the others int.
    QTEST(clip->width(), "width");
    QTEST(clip->height(), "height");
    QTEST(clip->frameCount(), "frames");
    QTEST(clip->microsecondsPerFrame(), "microseconds");
    QCOMPARE(clip->palette().size(), 16u);
    QCOMPARE(int(clip->pixel(0, 0, 0)), 14);
}

void tst_AviClip::acceptedVariants_data()
{
    QTest::addColumn<Damage>("change");
    QTest::addColumn<int>("paletteSize");

    QTest::newRow("unchanged") << Damage([](QByteArray&) {}) << 16;
    // The size in the file header still describes the file without the seven extra bytes, so the
    // reader has to go by that size and ignore the rest.
    QTest::newRow("bytes after the file") << Damage([](QByteArray& bytes) { bytes.append(7, '\0'); }) << 16;
    // The charging clip uses no white, the last colour.
    QTest::newRow("fewer colours than four bits allow") << format32(kColoursUsed, 15) << 15;
}

void tst_AviClip::acceptedVariants()
{
    QFETCH(Damage, change);
    QByteArray bytes = chargingClip();
    QVERIFY(!bytes.isEmpty());
    change(bytes);
    const auto clip = parse(bytes);
    QVERIFY(clip);
    QCOMPARE(clip->frameCount(), 5);
    QTEST(int(clip->palette().size()), "paletteSize");
}

void tst_AviClip::rejectsDamage_data()
{
    // clang-format off
    QTest::addColumn<Damage>("damage");

    QTest::newRow("empty") << Damage([](QByteArray& bytes) { bytes.clear(); });
    // The file header takes 12 bytes: a code, a size and the form type. This leaves one too few.
    QTest::newRow("file header cut short") << Damage([](QByteArray& bytes) { bytes.truncate(11); });
    QTest::newRow("not an AVI file") << Damage([](QByteArray& bytes) { bytes.replace(8, 4, "WAVE"); });
    // The size at offset 4 leaves out the first 8 bytes, so size - 8 would be exact and 2 more
    // claims bytes that are not there.
    QTest::newRow("file size past the end")
        << Damage([](QByteArray& bytes) { putU32(bytes, 4, quint32(bytes.size() - 8 + 2)); });
    // Leaves the 8-byte chunk header and 92 of the 384 bytes of the first frame.
    QTest::newRow("cut inside the frames") << Damage([](QByteArray& bytes) { bytes.truncate(bytes.indexOf("00db") + 100); });
    // So close to the signed 32-bit limit that adding 16 to it in 32 bits would overflow; a bounds
    // check must not be fooled by that.
    QTest::newRow("chunk size past its list")
        << Damage([](QByteArray& bytes) { putU32(bytes, bytes.indexOf("avih") + 4, 0x7FFFFFF0); });
    QTest::newRow("no main header") << Damage([](QByteArray& bytes) { rename(bytes, "avih", "JUNK"); });
    QTest::newRow("no stream list") << Damage([](QByteArray& bytes) { rename(bytes, "strl", "strx"); });
    QTest::newRow("no movie list") << Damage([](QByteArray& bytes) { rename(bytes, "movi", "mova"); });
    QTest::newRow("not a video stream") << Damage([](QByteArray& bytes) { rename(bytes, "vids", "auds"); });
    QTest::newRow("no format") << Damage([](QByteArray& bytes) { rename(bytes, "strf", "strx"); });
    QTest::newRow("8 bits a pixel") << Damage([](QByteArray& bytes) { putU16(bytes, bodyOf(bytes, "strf") + kBitCount, 8); });
    QTest::newRow("run-length compressed") << format32(kCompression, 2);
    // A negative height marks top-down rows in a bitmap header. The amount stays 32, so the sign
    // alone is at fault.
    QTest::newRow("top-down rows") << format32(kHeight, quint32(-32));
    QTest::newRow("no width") << format32(kWidth, 0);
    QTest::newRow("absurd width") << format32(kWidth, 100'000);
    // Twelve bytes a row times 0x40000000 rows is 0x300000000, which is 0 in 32 bits, so a size
    // worked out in 32 bits would look small.
    QTest::newRow("absurd height") << format32(kHeight, 0x40000000);
    // The clip uses colour 14 for its corner, which a palette of four does not have.
    QTest::newRow("pixels beyond the palette") << format32(kColoursUsed, 4);
    QTest::newRow("more colours than four bits") << format32(kColoursUsed, 17);
    // Field 0 is the size of the bitmap header, and the palette follows it. With 100 there, 16
    // colours of four bytes would end at 164, past the chunk.
    QTest::newRow("palette past the format") << format32(0, 100);
    QTest::newRow("no frame duration") << mainHeader(kMicrosecondsPerFrame, 0);
    QTest::newRow("frame count above the index") << mainHeader(kTotalFrames, 6);
    QTest::newRow("frame count below the index") << mainHeader(kTotalFrames, 4);
    // Frame count, index size, file length and file size are all brought into line, so the clip is
    // refused for having no frames and not for a contradiction among them. The file size comes
    // last because it is taken from the shortened array.
    QTest::newRow("no frames") << Damage([](QByteArray& bytes) {
        putU32(bytes, bodyOf(bytes, "avih") + kTotalFrames, 0);
        putU32(bytes, bytes.indexOf("idx1") + 4, 0);
        bytes.truncate(bodyOf(bytes, "idx1"));
        putU32(bytes, 4, quint32(bytes.size() - 8));
    });
    QTest::newRow("no index") << Damage([](QByteArray& bytes) { rename(bytes, "idx1", "JUNK"); });
    // Five entries make 80 bytes; 76 leaves the last one with 12 of its 16.
    QTest::newRow("index cut short") << Damage([](QByteArray& bytes) {
        const qsizetype size = bytes.indexOf("idx1") + 4;
        putU32(bytes, size, getU32(bytes, size) - 4);
    });
    QTest::newRow("index entry past the movie") << indexEntry(0, kEntryOffset, 0x10000000);
    // The four bytes before "movi" are the size of its list, counted from that code as the entry
    // offsets are. Used as an offset, it points just past the last byte.
    QTest::newRow("index entry at the movie's end") << Damage([](QByteArray& bytes) {
        putU32(bytes, bodyOf(bytes, "idx1") + kEntryOffset, getU32(bytes, bytes.indexOf("movi") - 4));
    });
    QTest::newRow("index entry size not the frame's") << indexEntry(0, kEntrySize, 100);
    QTest::newRow("index entry beside its frame") << Damage([](QByteArray& bytes) {
        const qsizetype offset = bodyOf(bytes, "idx1") + kEntryOffset;
        putU32(bytes, offset, getU32(bytes, offset) + 2);
    });
    QTest::newRow("one frame indexed twice") << Damage([](QByteArray& bytes) {
        const qsizetype first = bodyOf(bytes, "idx1") + kEntryOffset;
        putU32(bytes, first + 16, getU32(bytes, first));
    });
    // A row of 20 pixels at four bits takes 10 bytes, padded to 12, and 32 rows make 384.
    QTest::newRow("frame chunk larger than the frame")
        << Damage([](QByteArray& bytes) { putU32(bytes, bytes.indexOf("00db") + 4, 384 + 2); });
    // clang-format on
}

void tst_AviClip::rejectsDamage()
{
    QFETCH(Damage, damage);
    QByteArray bytes = chargingClip();
    QVERIFY(parse(bytes));
    damage(bytes);
    QVERIFY(!parse(bytes));
}

void tst_AviClip::rejectsEveryTruncation()
{
    const QByteArray bytes = chargingClip();
    // Also keeps the loop from passing without a single round on an empty array.
    QVERIFY(parse(bytes));
    for (qsizetype length = 0; length < bytes.size(); ++length)
        QVERIFY2(!parse(bytes.left(length)), qPrintable(QString::number(length)));
}

QTEST_GUILESS_MAIN(tst_AviClip)
#include "tst_aviclip.moc"
