// Every icon the program loads from its icon folder is made at build time: the test
// reads the sources for the names under "../../ico/" (and, in the files that join a
// table's names to that folder, every picture name of the table) and loads each one
// from the built icon folder.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string file_text(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The icon names the sources load, each with the first file that names it.
std::map<std::string, std::string> icon_names_in_sources() {
    std::map<std::string, std::string> names;
    const std::regex in_folder(R"re("\.\./\.\./ico/([^"]+)")re");
    const std::regex picture(R"re("([A-Za-z0-9_]+\.(png|gif|bmp))")re");
    for (const auto& entry : fs::recursive_directory_iterator(std::string(VYK_SOURCE_DIR) + "/src")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string text = file_text(entry.path());
        const std::string where = entry.path().filename().string();
        for (std::sregex_iterator it(text.begin(), text.end(), in_folder), end; it != end; ++it)
            names.emplace((*it)[1].str(), where);
        // A table of bare names joined to the icon folder in code.
        if (text.find("\"../../ico/\")") != std::string::npos)
            for (std::sregex_iterator it(text.begin(), text.end(), picture), end; it != end; ++it)
                names.emplace((*it)[1].str(), where);
    }
    return names;
}

TEST(IconNames, EveryIconTheSourcesLoadIsBuiltAndReadable) {
    const auto names = icon_names_in_sources();
    // The scan finds the dialogs' icons, the table icons and the logo bitmap.
    for (const char* known : {"orvane_ico.png", "opencascade.gif", "neu.png", "exit16x16.png", "orvane.bmp"})
        EXPECT_EQ(names.count(known), 1u) << known;
    for (const auto& [name, where] : names) {
        const std::string path = std::string(VYK_ICON_DIR) + "/" + name;
        GError* error = nullptr;
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
        EXPECT_NE(pixbuf, nullptr) << name << " (named in " << where
                                   << "): " << (error ? error->message : "not readable");
        if (error) g_error_free(error);
        if (pixbuf) {
            EXPECT_GE(gdk_pixbuf_get_width(pixbuf), 12) << name;
            EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)) << name;
            g_object_unref(pixbuf);
        }
    }
}

// The GIF is written by our own encoder: a reader must see the picture drawn, a grey
// badge on white with light letters, not noise.
TEST(IconNames, GeometryKernelPictureDecodesAsDrawn) {
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file((std::string(VYK_ICON_DIR) + "/opencascade.gif").c_str(), &error);
    ASSERT_NE(pixbuf, nullptr) << (error ? error->message : "");
    const int w = gdk_pixbuf_get_width(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* data = gdk_pixbuf_get_pixels(pixbuf);
    auto pixel = [&](int x, int y) { return data + y * stride + x * channels; };
    EXPECT_EQ(w, 48);
    const guchar* corner = pixel(0, 0);  // outside the rounded badge
    EXPECT_GT(corner[0], 240);
    EXPECT_GT(corner[1], 240);
    EXPECT_GT(corner[2], 240);
    const guchar* badge = pixel(3, w / 2);  // the badge's grey at its left edge
    EXPECT_NEAR(badge[0], 85, 20);
    EXPECT_NEAR(badge[1], 85, 20);
    EXPECT_NEAR(badge[2], 85, 20);
    int light = 0;  // the letters in the lower third
    for (int y = 2 * w / 3; y < w; ++y)
        for (int x = 0; x < w; ++x) light += pixel(x, y)[0] > 200 && pixel(x, y)[2] > 200 && x > 4 && x < w - 4;
    EXPECT_GT(light, 30);
    g_object_unref(pixbuf);
}

}  // namespace
