/*
 * Draws a stage into a bitmap with the software renderer and compares such bitmaps with reference
 * pictures kept in a "golden" folder beside the test's source. The reference path is worked out
 * from the source file's name, by searching upwards from the running program when that name is
 * relative. A comparison first checks that the reference exists, decodes and has the same size,
 * and then counts the pixels that differ by more than the tolerance. Failures over a missing
 * reference, size or pixels leave pictures beside the test program for a person to look at. When
 * an update is requested through the environment, the reference is written and nothing is
 * compared.
 */
#include "support/golden/GoldenImage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/display/Painter.h"
#include "runtime/display/SoftwareRenderer.h"

namespace testsupport {

namespace fs = std::filesystem;

// The picture has the stage's own size, with fractions cut off, and starts from the stage's
// colour, so uncovered areas show that colour.
rt::Bitmap snapshot(rt::Stage& stage) {
    rt::SoftwareRenderer r(static_cast<int>(stage.stageWidth()), static_cast<int>(stage.stageHeight()));
    r.beginFrame(stage.color());
    {
        // The inner scope ends the painter before the frame is presented and read back.
        rt::Painter p(r, rt::Matrix());
        p.renderObject(stage);
    }
    r.present();
    return r.snapshot();
}

namespace {
// False means the file could not be opened, and `out` is then unchanged. An empty file still
// counts as read and is turned down later, when it fails to decode.
bool readFile(const fs::path& p, rt::Bytes& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// An error in making the folders is not reported by itself: the stream then cannot open, and the
// result is false.
bool writeFile(const fs::path& p, const rt::Bytes& data) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

// The link to the running program exists on Linux. Where it cannot be read, the working folder
// takes its place.
fs::path exeDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

// golden-out/ beside the running test program, inside the build folder.
fs::path outputDir() { return exeDir() / "golden-out"; }

// A source file named relative to where it was compiled (the build folder or above): the first
// folder up from the test program, or the working folder, in which its folder exists.
fs::path sourceFolder(const fs::path& file) {
    if (file.is_absolute()) return file.parent_path();
    std::error_code ec;
    // For "../tests/a/b.cpp" and a program in /p/build/bin, the first candidate is
    // /p/build/tests/a. If that does not exist, the next step up gives /p/tests/a. The nearest
    // existing folder wins.
    for (fs::path dir = exeDir(); !dir.empty(); dir = dir.parent_path()) {
        const fs::path candidate = (dir / file).parent_path().lexically_normal();
        if (fs::is_directory(candidate, ec)) return candidate;
        // The parent of the root is the root itself, so without this stop the loop would never
        // end.
        if (dir == dir.root_path()) break;
    }
    fs::path rel;
    // Nothing was found on the way up, so the leading steps are dropped and "../tests/a/b.cpp" is
    // taken as tests/a under the working folder. That folder is not checked for existence.
    for (const auto& part : file)
        if (part != "..") rel /= part;
    return (fs::current_path() / rel).parent_path();
}

// Only the exact value "1" counts; "true" or an empty value leaves the comparison on.
bool updateRequested() {
    const char* v = std::getenv("COBBLEWICK_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}
}  // namespace

std::string goldenPath(const char* testSourceFile, const std::string& name) {
    return (sourceFolder(testSourceFile) / "golden" / (name + ".png")).string();
}

::testing::AssertionResult matchesGolden(const rt::Bitmap& actual, const std::string& referencePath,
                                         GoldenTolerance tolerance) {
    const fs::path ref(referencePath);
    // Comes before the reference is read, so an update works for a new picture and overwrites an
    // existing one. The test passes without any comparison.
    if (updateRequested()) {
        if (!writeFile(ref, actual.encodePng()))
            return ::testing::AssertionFailure() << "could not write the reference " << ref;
        return ::testing::AssertionSuccess() << "reference written: " << ref;
    }
    const std::string stem = ref.stem().string();
    const fs::path actualPath = outputDir() / (stem + ".actual.png");
    const fs::path diffPath = outputDir() / (stem + ".diff.png");
    rt::Bytes bytes;
    if (!readFile(ref, bytes)) {
        // The result of this write is ignored, as the missing reference is the failure to report.
        writeFile(actualPath, actual.encodePng());
        return ::testing::AssertionFailure() << "no reference " << ref << " (actual picture: " << actualPath
                                             << "); run with COBBLEWICK_UPDATE_GOLDEN=1 to write it";
    }
    std::string why;
    auto expected = rt::Bitmap::decodePng(bytes, &why);
    if (!expected) return ::testing::AssertionFailure() << "reference " << ref << " does not decode: " << why;
    // Must come before the pixel loop, which reads both bitmaps at the same coordinates.
    if (expected->width() != actual.width() || expected->height() != actual.height()) {
        writeFile(actualPath, actual.encodePng());
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height()
                                             << " differs from the reference's " << expected->width() << "x"
                                             << expected->height() << " (actual picture: " << actualPath << ")";
    }
    // Filled during the comparison but written to disk only if the test fails.
    rt::Bitmap diff(actual.width(), actual.height());
    long differing = 0;
    int worst = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            // The difference of a pixel is the largest among its four 8-bit channels, alpha
            // included, not their sum: 0xFF102030 against 0xFF142031 gives 4.
            const std::uint32_t a = actual.pixel(x, y), e = expected->pixel(x, y);
            int d = 0;
            for (int shift = 0; shift < 32; shift += 8)
                d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((e >> shift) & 0xFF)));
            worst = std::max(worst, d);
            // A difference equal to the tolerance still passes: with a tolerance of 4, a 4 is
            // accepted and a 5 is counted.
            if (d > tolerance.channel) {
                ++differing;
                diff.setPixel(x, y, 0xFFFF0000);
            } else {
                // A faded grey copy, so the red marks stand out.
                const int grey = 192 + ((((e >> 16) & 0xFF) + ((e >> 8) & 0xFF) + (e & 0xFF)) / 3) / 4;
                // The reference's brightness is squeezed into 192 to 255: black becomes 192 and
                // white 192 + 255 / 4 = 255.
                diff.setPixel(x, y, 0xFF000000u | std::uint32_t(grey) << 16 | std::uint32_t(grey) << 8 | grey);
            }
        }
    // A fraction of all pixels, not a percentage: 5 differing pixels in a 100 x 100 picture give
    // 0.0005, shown in the message as 0.05%.
    const double share = double(differing) / (double(actual.width()) * actual.height());
    if (share <= tolerance.share) return ::testing::AssertionSuccess();
    writeFile(actualPath, actual.encodePng());
    writeFile(diffPath, diff.encodePng());
    return ::testing::AssertionFailure() << differing << " pixels (" << share * 100 << "%) differ from " << ref
                                         << " by more than " << tolerance.channel << " (worst " << worst
                                         << "); actual: " << actualPath << ", difference: " << diffPath;
}

}  // namespace testsupport
