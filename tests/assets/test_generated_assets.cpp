// The pictures and sounds that the build generates exist with the expected sizes and formats.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include "platform/folders.h"

namespace {

QString asset(const char* name) { return QDir(qv::rt::folders::assets()).filePath(QString::fromLatin1(name)); }

// One expected picture: its name in the assets folder and its exact size in pixels.
struct picture {
    const char* file;
    int width;
    int height;
};

const picture pictures[] = {
    {"splash_portrait_no_text.jpg", 720, 1280},
    {"splash_landscape_no_text.jpg", 1280, 720},
    {"pro_splashscreen_portrait.jpg", 720, 1280},
    {"pro_splashScreen_landscape.jpg", 1280, 720},
    {"iconpro100.png", 100, 100},
    {"icon72.png", 72, 72},
    {"menu_trainingcenter.png", 256, 256},
    {"menu_settings.png", 256, 256},
    {"menu_games.png", 256, 256},
    {"menu_about.png", 256, 256},
    {"menu_learning.png", 256, 256},
    {"menu_scores.png", 256, 256},
    {"menu_brain.png", 256, 256},
    {"braincircle.png", 256, 256},
    {"settingstop.png", 256, 256},
    {"checkmark.png", 200, 200},
    {"button_clear.png", 200, 200},
    {"quote_open.png", 120, 100},
    {"quote_close.png", 120, 100},
    {"1px.png", 1, 1},
    {"learning.png", 256, 256},
    {"reading.png", 256, 256},
    {"sequence.png", 256, 256},
};

void PrintTo(const picture& p, std::ostream* os) { *os << p.file; }

class generated_picture : public ::testing::TestWithParam<picture> {};

TEST_P(generated_picture, exists_with_its_size)
{
    const picture& p = GetParam();
    // QImage does not throw for a missing or undecodable file but comes back null. The null check
    // must therefore come first, or the sizes would only read as 0.
    const QImage img(asset(p.file));
    ASSERT_FALSE(img.isNull()) << p.file;
    EXPECT_EQ(img.width(), p.width);
    EXPECT_EQ(img.height(), p.height);
}

// Test names allow only letters, digits and underscores, so "icon72.png" becomes "icon72_png". The
// cast is needed because std::isalnum is undefined for negative values, which a plain char may
// hold.
INSTANTIATE_TEST_SUITE_P(pictures, generated_picture, ::testing::ValuesIn(pictures), [](const auto& info) {
    std::string name = info.param.file;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

TEST(generated_pictures, feedback_marks_are_a_green_check_and_a_red_cross_and_the_blank_is_clear)
{
    // Both marks are 200 by 200, so this samples the middle column near the top. Comparing two
    // channels leaves the exact shade free to change.
    const QColor check = QImage(asset("checkmark.png")).pixelColor(100, 15);
    const QColor cross = QImage(asset("button_clear.png")).pixelColor(100, 15);
    EXPECT_GT(check.green(), check.red());
    EXPECT_GT(cross.red(), cross.green());
    EXPECT_EQ(QImage(asset("1px.png")).pixelColor(0, 0).alpha(), 0);
    // Tile icons are drawn on a clear background.
    EXPECT_EQ(QImage(asset("menu_games.png")).pixelColor(0, 0).alpha(), 0);
}

// The digit inside the level disc, as a small greyscale picture: at the lower right (left false)
// or, in a mirrored picture, at the lower left.
QImage level_digit(const QImage& picture, bool left)
{
    // The fractions mirror each other: 1 - 0.74 - 0.14 = 0.12. In a picture 256 wide the disc's
    // square is 35 pixels a side and starts at x = 189, or at x = 30 when left is true.
    const int s = picture.width();
    const QRect disc(left ? int(s * 0.12) : int(s * 0.74), int(s * 0.74), int(s * 0.14), int(s * 0.14));
    // Grey levels and one fixed size let difference compare digits pixel by pixel, even from
    // pictures of different sizes.
    return picture.copy(disc)
        .convertToFormat(QImage::Format_Grayscale8)
        .scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The mean absolute difference in grey level, from 0 for equal pictures to 255. If half the pixels
// differ by 20, it is 10. b must be at least as large as a, which holds for the 16 by 16 results
// of level_digit.
double difference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (a.width() * a.height());
}

TEST(generated_pictures, mirrored_right_to_left_a_game_picture_shows_its_level_digit_as_left_to_right)
{
    const QStringList mirrored = QDir(qv::rt::folders::assets()).entryList({QStringLiteral("*_rtl.png")});
    // Without a minimum, an empty list would skip the loop and the test would pass having compared
    // nothing.
    EXPECT_GE(mirrored.size(), 15);
    for (const QString& file : mirrored) {
        // "_rtl.png" is eight characters, so chopping them and adding ".png" gives the name of the
        // left-to-right picture.
        const QImage plain(asset(qPrintable(file.chopped(8) + QStringLiteral(".png"))));
        const QImage rtl(asset(qPrintable(file)));
        ASSERT_FALSE(plain.isNull() || rtl.isNull()) << qPrintable(file);
        const QImage ltr_digit = level_digit(plain, false);
        // What a page shows right to left: the picture mirrored.
        const double shown = difference(level_digit(rtl.mirrored(true, false), true), ltr_digit);
        // The yardstick: the ordinary picture mirrored, whose digit is reversed. It shows how far
        // apart a wrong digit lies for this very picture.
        const double plain_mirrored = difference(level_digit(plain.mirrored(true, false), true), ltr_digit);
        // Apart from a fraction of a pixel of shift, the same digit; a mirrored digit differs.
        EXPECT_LT(shown, 8) << qPrintable(file);
        // The relative limit is the stricter one when plain_mirrored is below 20, as 0.4 * 20 = 8.
        // It keeps a faint digit from passing on low contrast alone.
        EXPECT_LT(shown, 0.4 * plain_mirrored) << qPrintable(file) << " " << shown << " " << plain_mirrored;
    }
}

// The engine's ten sounds, written as WAV under the names the design gives with ".mp3".
const char* const sounds[] = {"ding.wav",     "start.wav",    "buzz.wav",     "countdown.wav", "levelup1.wav",
                              "levelup2.wav", "levelup3.wav", "levelup4.wav", "levelup5.wav",  "levelup6.wav"};

class generated_sound : public ::testing::TestWithParam<const char*> {};

TEST_P(generated_sound, is_mono_16_bit_pcm_and_audible)
{
    QFile f(asset(GetParam()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << GetParam();
    const QByteArray b = f.readAll();
    // The fixed offsets read below all lie within the first 44 bytes, so this keeps the reads
    // inside the buffer and also demands some sample data.
    ASSERT_GT(b.size(), 44);
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(b.constData() + at); };
    EXPECT_EQ(b.mid(0, 4), "RIFF");
    // The RIFF size leaves out the tag and the size field itself, 8 bytes together.
    EXPECT_EQ(u32(4), quint32(b.size() - 8));
    EXPECT_EQ(b.mid(8, 4), "WAVE");
    EXPECT_EQ(b.mid(12, 4), "fmt ");
    EXPECT_EQ(u16(20), 1);  // PCM
    EXPECT_EQ(u16(22), 1);  // mono
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u16(34), 16);  // bits per sample
    EXPECT_EQ(b.mid(36, 4), "data");
    const quint32 data = u32(40);
    // The samples must start right after the 44-byte header and run to the end of the file, with
    // no other chunk between or behind. The length and peak below rely on this.
    ASSERT_EQ(data, quint32(b.size() - 44));
    // Each mono sample takes two bytes, so 44100 bytes of data last 0.5 seconds.
    const double seconds = data / 2.0 / 44100.0;
    EXPECT_GT(seconds, 0.2);
    EXPECT_LT(seconds, 1.5);
    int peak = 0;
    // Steps over whole samples, and i + 1 < size keeps a lone last byte from being read as one.
    // The value is widened to int before abs, so -32768 becomes 32768 without overflow.
    for (int i = 44; i + 1 < b.size(); i += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(b.constData() + i))));
    EXPECT_GT(peak, 16000);
    EXPECT_LT(peak, 32767);  // headroom: never clipped
}

// A dot is not allowed in a test name, so "ding.wav" gives "ding".
INSTANTIATE_TEST_SUITE_P(sounds, generated_sound, ::testing::ValuesIn(sounds), [](const auto& info) {
    return std::string(info.param).substr(0, std::string(info.param).find('.'));
});

}  // namespace
