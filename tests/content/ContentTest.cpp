// The generated content: every promised name exists and loads, the search rule finds each
// file where it was meant to be, and the pixel properties the game relies on hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <pugixml.hpp>

#include "ContentSupport.h"
#include "engine/render/ParticleConfig.h"

namespace content {
namespace {

// Binary mode keeps CR LF pairs as they are, which the fruit table test depends on. A file that
// cannot be opened gives an empty string and no error, so callers check the contents.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A failed load is recorded but does not stop the test. When the file cannot even be opened as a
// PNG, the returned picture has width 0, and callers that go on to read pixels have to test for
// that.
Image picture(const std::string& name) {
    Image img;
    std::string err;
    EXPECT_TRUE(loadPng(contentRoot() / name, img, err)) << name << ": " << err;
    return img;
}

// --- the checks a picture can carry: offsets from the centre, y up ---------------------

std::string runCheck(const Image& img, const json& c) {
    // Failures are collected as text, so an empty result means the check passed. That is why
    // callers compare with "", and a mismatch prints the details.
    const std::string t = c.at("t");
    std::ostringstream fail;
    if (t == "alpha") {
        for (const auto& pt : c.at("at")) {
            int a = img.alphaAt(pt[0].get<double>(), pt[1].get<double>());
            // Both limits are optional and inclusive, so a point can be held to a lower bound, an
            // upper bound or both.
            if (c.contains("min") && a < c["min"].get<int>()) fail << " alpha " << a << " < " << c["min"] << " at " << pt;
            if (c.contains("max") && a > c["max"].get<int>()) fail << " alpha " << a << " > " << c["max"] << " at " << pt;
        }
    } else if (t == "clear") {
        int ww = c["rect"][0], wh = c["rect"][1];
        // Centres the window: 542 x 694 in a 600 x 760 picture starts at column 29, row 33. The
        // window must fit in the picture, since alpha() does not check its indices.
        int x0 = (img.w - ww) / 2, y0 = (img.h - wh) / 2, seen = 0;
        for (int y = y0; y < y0 + wh; ++y)
            for (int x = x0; x < x0 + ww; ++x) seen += img.alpha(x, y) != 0;
        if (seen) fail << " " << seen << " pixels not transparent in the " << ww << "x" << wh << " window";
    } else if (t == "noblack" || t == "band") {
        size_t counted = 0, inBand = 0, black = 0;
        // The band is a centred run of columns over the full height: 264 wide in a picture of 314
        // covers columns 25 to 288. Without "width" it is the whole picture.
        int width = c.value("width", img.w), x0 = (img.w - width) / 2;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                const uint8_t* p = img.px(x, y);
                // Nearly transparent pixels take part in neither check, so a faint antialiased
                // edge does not matter.
                if (p[3] <= 10) continue;
                // Pure black pixels are left out of the band's share as well; only "noblack" fails
                // because of them.
                if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
                    ++black;
                    continue;
                }
                ++counted;
                inBand += x >= x0 && x < x0 + width;
            }
        if (t == "noblack" && black) fail << " " << black << " pure black pixels";
        if (t == "band") {
            // A picture without counted pixels gets a share of 0 and so fails a positive minimum
            // instead of dividing by zero.
            double share = counted ? static_cast<double>(inBand) / counted : 0.0;
            if (share < c["min"].get<double>()) fail << " only " << share << " of the counted pixels in the band";
        }
    } else if (t == "tilex") {
        double diff = 0;
        // Averages the difference between the first and last column over all rows and the four
        // channels, alpha included. Some rows may differ strongly as long as the mean stays at 20
        // or less.
        for (int y = 0; y < img.h; ++y)
            for (int k = 0; k < 4; ++k) diff += std::abs(img.px(0, y)[k] - img.px(img.w - 1, y)[k]);
        diff /= img.h * 4.0;
        if (diff > 20) fail << " left and right edges differ by " << diff << " on average";
    } else {
        // A misspelt check type fails here instead of passing unnoticed.
        fail << " unknown check " << t;
    }
    return fail.str();
}

// --- the manifest against the documented counts ----------------------------------------

TEST(ContentManifest, CountsMatchTheResourceReference) {
    // Keyed by section and "st", for example "sounds/L". A key that never occurs reads as 0 below
    // and fails the comparison with its expected count.
    std::map<std::string, int> n;
    for (const auto& it : items()) n[it.section + "/" + it.entry->at("st").get<std::string>()]++;
    EXPECT_EQ(n["pictures/L"], 1309);
    EXPECT_EQ(n["pictures/D"], 383);
    EXPECT_EQ(n["sounds/L"], 84);
    EXPECT_EQ(n["sounds/D"], 48);
    EXPECT_EQ(n["data/L"], 15);  // 10 particles, 2 armatures, ratus.csb, the CSV, the font
    EXPECT_EQ(n["data/D"], 3);   // 2 particles, the boy armature
    std::set<std::string> names;
    // findItem() keeps one item per name, so a repeated name would hide another entry.
    for (const auto& it : items()) EXPECT_TRUE(names.insert(it.name).second) << "listed twice: " << it.name;
}

// --- every name exists and loads --------------------------------------------------------

TEST(ContentFiles, EveryPictureDecodesAtItsListedSize) {
    for (const auto& it : items()) {
        if (it.section != "pictures") continue;
        Image img;
        std::string err;
        // A fatal assertion, because the size and pixel checks below make no sense without a
        // decoded picture. A wrong size is not fatal, so one run lists the wrong sizes together.
        ASSERT_TRUE(loadPng(contentRoot() / it.name, img, err)) << it.name << ": " << err;
        EXPECT_EQ(img.w, it.entry->at("size")[0].get<int>()) << it.name;
        EXPECT_EQ(img.h, it.entry->at("size")[1].get<int>()) << it.name;
        // One pixel with alpha above 0 is enough; this only catches wholly transparent pictures.
        size_t visible = 0;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) visible += img.alpha(x, y) > 0;
        EXPECT_GT(visible, 0u) << it.name << " is empty";
    }
}

TEST(ContentFiles, EverySoundIsAnMp3ThatDecodes) {
    for (const auto& it : items()) {
        if (it.section != "sounds") continue;
        const std::string head = readFile(contentRoot() / it.name).substr(0, 3);
        // Must stop the test here, since head[0] and head[1] are read next. A missing file also
        // ends here, because readFile() gives an empty string for it.
        ASSERT_GE(head.size(), 3u) << it.name;
        // MPEG audio starts either with an ID3 tag or with a frame header whose first eleven bits
        // are set: 0xFF, then a byte with its top three bits set. For example 0xFB & 0xE0 is 0xE0
        // and passes.
        bool mp3 = head == "ID3" || (static_cast<uint8_t>(head[0]) == 0xFF && (static_cast<uint8_t>(head[1]) & 0xE0) == 0xE0);
        EXPECT_TRUE(mp3) << it.name << " is not MPEG audio";
        Sound s;
        std::string err;
        ASSERT_TRUE(decodeMp3(contentRoot() / it.name, s, err)) << it.name << ": " << err;
        EXPECT_GT(s.frames, 0u) << it.name;
        const json& e = *it.entry;
        // Tested first, so an entry marked silent is not held to the loudness limits even if it
        // also has "synth". Peaks run from 0 to 32768.
        if (e.value("silent", false)) {
            EXPECT_LT(s.peak, 50) << it.name << " should be silent";
        } else if (e.contains("synth")) {
            double want = e["dur"].get<double>();
            // A listed duration of 1.0 s accepts 0.85 to 1.15 s, which leaves room for encoder
            // rounding.
            EXPECT_NEAR(s.seconds(), want, 0.15) << it.name;
            EXPECT_GT(s.peak, 1000) << it.name << " is nearly silent";
        } else {  // spoken
            EXPECT_GT(s.seconds(), 0.3) << it.name;
            EXPECT_LT(s.seconds(), 6.0) << it.name;
            EXPECT_GT(s.peak, 2000) << it.name << " is nearly silent";
        }
    }
}

TEST(ContentFiles, NothingUnlistedAndNothingTheGameWrites) {
    // The content folder is also the build folder of content/, so only the folders the
    // manifest fills are walked.
    std::set<std::string> listed, tops;
    for (const auto& it : items()) {
        listed.insert(it.name);
        // Takes the first folder of the name: "ui/popup/bg.png" gives "ui".
        tops.insert(it.name.substr(0, it.name.find('/')));
    }
    // The list is written out, so content in a new top folder fails here until the folder is
    // added. It also confirms the set of folders that the walk below covers.
    EXPECT_EQ(tops, (std::set<std::string>{"config", "framework", "loading", "particle", "res", "sound", "ui"}));
    for (const auto& top : tops)
        for (const auto& f : fs::recursive_directory_iterator(contentRoot() / top)) {
            if (!f.is_regular_file()) continue;
            // generic_string() separates with "/", the form the manifest names use; the lookup in
            // `listed` needs exactly that form.
            std::string rel = fs::relative(f.path(), contentRoot()).generic_string();
            EXPECT_TRUE(listed.count(rel)) << "stray file " << rel;
        }
    // A pre-made saved picture would show a stale dessert on a final screen.
    for (const char* written : {"shareNameCakePop.png", "share_dovrincupcake.png", "share_juice.png", "share.png",
                                "paint_lunchbox.png", "settings.json"})
        EXPECT_EQ(resolve(written), "") << written << " must not be generated";
}

// --- the search rule ---------------------------------------------------------------------

TEST(ContentSearch, EveryNameResolvesToItsOwnFile) {
    // resolve() tries the search roots before the content folder itself. A file that happens to
    // sit at root + "/" + name would therefore be found in place of the listed one.
    for (const auto& it : items()) EXPECT_EQ(resolve(it.name), it.name) << "shadowed: " << it.name;
    // Each lookup pairs a name as it is asked for with the path it must lead to.
    for (const auto& look : manifest().at("lookups"))
        EXPECT_EQ(resolve(look.at("as")), look.at("is").get<std::string>()) << look.at("as");
    // The full name in another folder is a different lookup from the bare name.
    EXPECT_EQ(resolve("sound/sound1/Click button.mp3"), "sound/sound1/Click button.mp3");
    EXPECT_EQ(resolve("Click button.mp3"), "sound/sound1/popcorn/Click button.mp3");
    EXPECT_EQ(resolve("Egg break.mp3"), "") << "only the popcorn folder is a sound root";
}

// --- pixel properties the game relies on -------------------------------------------------

TEST(ContentPixels, ManifestChecksHold) {
    // Counts the checks that ran, so that the test cannot pass merely because the manifest lost
    // its "checks" entries or the pictures failed to load.
    int ran = 0;
    for (const auto& it : items()) {
        if (it.section != "pictures" || !it.entry->contains("checks")) continue;
        Image img = picture(it.name);
        // picture() has already reported the failure, and runCheck() cannot sample an empty
        // picture.
        if (img.w == 0) continue;
        for (const auto& c : it.entry->at("checks")) {
            EXPECT_EQ(runCheck(img, c), "") << it.name << " " << c.dump();
            ++ran;
        }
    }
    EXPECT_GT(ran, 100);
}

TEST(ContentPixels, FramesShareOneSize) {
    // Maps each "frame" value to the first picture seen with it and that picture's size, which the
    // later members of the group are compared with.
    std::map<std::string, std::pair<std::string, std::pair<int, int>>> first;
    for (const auto& it : items()) {
        if (it.section != "pictures" || !it.entry->contains("frame")) continue;
        Image img = picture(it.name);
        // try_emplace inserts only when the key is new. `fresh` then tells the first member of a
        // group from the rest, and `pos` refers to the stored first member in both cases.
        auto [pos, fresh] = first.try_emplace(it.entry->at("frame").get<std::string>(), it.name, std::make_pair(img.w, img.h));
        if (!fresh) {
            EXPECT_EQ(pos->second.second, std::make_pair(img.w, img.h)) << it.name << " vs " << pos->second.first;
        }
    }
    // Guards against a manifest in which the groups have vanished and the loop compared nothing.
    EXPECT_GT(first.size(), 40u);
}

// Properties stated for the code, checked here by name so that a manifest edit cannot drop them.
TEST(ContentPixels, StatedPropertiesByName) {
    struct Size { const char* name; int w, h; };
    const Size sizes[] = {
        {"ui/popup/bg.png", 564, 540},           {"ui/photo/bg.png", 600, 760},
        {"res/cake_pop/step1_make/egg_plate.png", 134, 133},
        {"ui/editor_public/ratus/panel.png", 520, 420}, {"framework/more_small.png", 100, 100},
        {"framework/more_large.png", 160, 160},  {"res/cake_pop/step3_oven/oven_banner.png", 764, 680},
        {"res/dovrin_cupcake/4/cupboard/cupboard.png", 764, 1130},
        {"res/dovrin_cupcake/8/cream_topping/1.png", 314, 321},
        {"res/cake_pop/step8/cake_pop/cake_pop1.png", 264, 300},
    };
    for (const auto& s : sizes) {
        Image img = picture(s.name);
        EXPECT_EQ(std::make_pair(img.w, img.h), std::make_pair(s.w, s.h)) << s.name;
    }
    for (const char* bg : {"loading/bg.png", "res/eat.png", "res/start/start_bg.png", "res/start2/bg.png",
                           "res/story1/story1.png", "res/cake_pop/cake_pop_bg1.png", "res/cake_pop/step4_push/cake_pop_bg2.png",
                           "res/dovrin_slushy/bg-1.png", "res/dovrin_slushy/bg-2.png"}) {
        Image img = picture(bg);
        EXPECT_EQ(std::make_pair(img.w, img.h), std::make_pair(720, 1140)) << bg;
        // In a 720 x 1140 picture the three points are pixels (1, 1), (360, 570) and (719, 1139):
        // near the top left corner, the middle and the bottom right corner. A background that does
        // not reach the edges fails.
        EXPECT_EQ(runCheck(img, {{"t", "alpha"}, {"min", 255}, {"at", {{-359, 569}, {0, 0}, {359, -569}}}}), "") << bg;
    }
    EXPECT_LT(picture("ui/tap/next_btn.png").h, 100) << "reset and photo buttons sit 100 points lower";
    EXPECT_GE(picture("ui/dec/bg.png").w, 554) << "the item list is 554 wide";

    // Photo frame: a transparent window exactly as big as the screenshot under it.
    Image frame = picture("ui/photo/bg.png");
    // The window leaves a border of 29 pixels at each side and 33 above and below.
    EXPECT_EQ(runCheck(frame, {{"t", "clear"}, {"rect", {542, 694}}}), "");
    // These points fall inside that border, at columns 15 and 585 and at rows 10 and 750, so the
    // frame has to be solid round all four sides of the window.
    EXPECT_EQ(runCheck(frame, {{"t", "alpha"}, {"min", 200}, {"at", {{-285, 0}, {285, 0}, {0, 370}, {0, -370}}}}), "");
    // Bite stamp: alpha > 0.01 x 255 cuts, so the round body must be opaque.
    EXPECT_EQ(runCheck(picture("ui/eat1.png"), {{"t", "alpha"}, {"min", 255}, {"at", {{0, 0}, {35, 0}, {0, -35}}}}), "");
    // Cream: counted pixels are alpha > 10 and not black; 85 % must fall inside the 264-wide canvas.
    for (int c = 1; c <= 12; ++c) {
        Image cream = picture("res/dovrin_cupcake/8/cream_topping/" + std::to_string(c) + ".png");
        EXPECT_EQ(runCheck(cream, {{"t", "noblack"}}), "") << c;
        EXPECT_EQ(runCheck(cream, {{"t", "band"}, {"width", 264}, {"min", 0.85}}), "") << c;
    }
    // Cross-fade pairs are aligned by their lower-left corners, so each pair has one size.
    const std::pair<std::string, std::string> pairs[] = {
        {"res/cake_pop/step3_oven/oven_mixture/mixture%d.png", "res/cake_pop/step3_oven/oven_mixture/oven_mixture%d.png"},
        {"res/dovrin_cupcake/7/ovenware_mix/%d.png", "res/dovrin_cupcake/7/ovenware_cake/%d.png"},
        {"res/dovrin_slushy/ice/water_%d.png", "res/dovrin_slushy/ice/mould_ice%d.png"},
    };
    for (const auto& [a, b] : pairs)
        for (int n = 1; n <= 6; ++n) {
            // Takes the pattern by value, as replace() edits in place: "a%d.png" with n = 3 gives
            // "a3.png". Each pattern must contain "%d", because replace() throws on a position
            // that was not found.
            auto nameOf = [n](std::string p) { return p.replace(p.find("%d"), 2, std::to_string(n)); };
            Image ia = picture(nameOf(a)), ib = picture(nameOf(b));
            EXPECT_EQ(std::make_pair(ia.w, ia.h), std::make_pair(ib.w, ib.h)) << nameOf(a);
        }
    // Existence-tested names: the stir hint, the crushed ice and every sprinkle variant.
    EXPECT_EQ(resolve("ui/other/arrows2.png"), "ui/other/arrows2.png");
    EXPECT_EQ(resolve("res/3mix/1/crashedPiece/crashed_ice.png"), "res/3mix/1/crashedPiece/crashed_ice.png");
    // Covers 15 kinds with 3 variants each, 45 names from sprinkles1_1.png to sprinkles15_3.png.
    for (int k = 1; k <= 15; ++k)
        for (int v = 1; v <= 3; ++v) {
            std::string n = "res/cake_pop/decoration/sprinkles/sprinkles" + std::to_string(k) + "_" + std::to_string(v) + ".png";
            EXPECT_EQ(resolve(n), n);
        }
    EXPECT_EQ(runCheck(picture("res/3mix/1/crashedPiece/crashed_ice.png"), {{"t", "tilex"}}), "");
}

// Full-screen backgrounds tell the screens apart: no two of them may be (nearly) the same
// picture. The mean difference is taken over the red, green and blue of every 8th pixel.
TEST(ContentPixels, FullScreenBackgroundsDifferFromEachOther) {
    // Decodes the backgrounds once and keeps them, because each is compared with all the others.
    // One takes 720 x 1140 x 4 bytes, about 3.3 MB.
    std::vector<std::pair<std::string, Image>> bgs;
    for (const auto& it : items()) {
        // Selects by the size the manifest lists, not the decoded one, so a picture that fails to
        // load is still in the list and has to be skipped in the pair loop.
        if (it.section != "pictures" || it.entry->at("size") != json::array({720, 1140})) continue;
        bgs.emplace_back(it.name, picture(it.name));
    }
    // Nine is the number of backgrounds checked by name in StatedPropertiesByName.
    ASSERT_GE(bgs.size(), 9u);
    for (size_t i = 0; i < bgs.size(); ++i)
        for (size_t j = i + 1; j < bgs.size(); ++j) {
            const Image &a = bgs[i].second, &b = bgs[j].second;
            if (a.w != 720 || b.w != 720 || a.h != 1140 || b.h != 1140) continue;  // reported by the size test
            double sum = 0;
            size_t n = 0;
            // Every 8th row and column gives 90 x 143 = 12870 pixels. n grows by 3 per pixel, one
            // for each colour channel, so the sum is divided by 38610.
            for (int y = 0; y < a.h; y += 8)
                for (int x = 0; x < a.w; x += 8, n += 3)
                    for (int k = 0; k < 3; ++k) sum += std::abs(a.px(x, y)[k] - b.px(x, y)[k]);
            // The mean is on the 0 to 255 scale. A small changed detail on an otherwise equal
            // background is not enough to reach 10.
            EXPECT_GT(sum / n, 10.0) << bgs[i].first << " and " << bgs[j].first << " look alike";
        }
}

// --- descriptions -----------------------------------------------------------------------

std::map<std::string, std::string> plistDict(const fs::path& p, std::string& err) {
    // Keeps the values as text and leaves their conversion to the caller. A file that does not
    // load gives an empty map and the parser's message in `err`.
    std::map<std::string, std::string> out;
    pugi::xml_document doc;
    auto res = doc.load_file(p.c_str());
    if (!res) {
        err = res.description();
        return out;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    // A property list writes each value as the element right after its key:
    // <key>duration</key><real>1</real> gives "duration" -> "1". next_sibling("key") steps over
    // that value to the next key.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        out[k.text().get()] = k.next_sibling().text().get();
    // Well-formed XML without a plist dictionary would otherwise look like a success with no keys.
    if (out.empty()) err = "no dictionary";
    return out;
}

TEST(ContentDescriptions, ParticleFilesCarryTheEmitterKeysAndATexture) {
    const char* keys[] = {"maxParticles", "duration", "particleLifespan", "angle", "speed", "gravityx", "gravityy",
                          "radialAcceleration", "tangentialAcceleration", "sourcePositionVariancex",
                          "sourcePositionVariancey", "startColorRed", "startColorGreen", "startColorBlue",
                          "startColorAlpha", "finishColorRed", "finishColorAlpha", "startParticleSize",
                          "finishParticleSize", "rotationStart", "rotationEnd", "emitterType", "maxRadius", "minRadius",
                          "rotatePerSecond", "blendFuncSource", "blendFuncDestination", "textureFileName"};
    int files = 0;
    for (const auto& it : items()) {
        if (it.entry->value("kind", "") != "particle") continue;
        ++files;
        std::string err;
        auto d = plistDict(contentRoot() / it.name, err);
        ASSERT_EQ(err, "") << it.name;
        for (const char* k : keys) EXPECT_TRUE(d.count(k)) << it.name << " lacks " << k;
        // Operator [] gives an empty text for a missing key, which the next check rejects.
        const std::string tex = d["textureFileName"];
        // The name has to be relative and may not climb out of its folder, because it is appended
        // to the description's own folder below.
        EXPECT_TRUE(tex.find("..") == std::string::npos && !tex.empty() && tex[0] != '/') << it.name << ": " << tex;
        std::string beside = fs::path(it.name).parent_path().string() + "/" + tex;
        // A texture beside its description wins; otherwise the bare name goes through the search
        // roots.
        std::string found = fs::is_regular_file(contentRoot() / beside) ? beside : resolve(tex);
        ASSERT_NE(found, "") << it.name << ": texture " << tex;
        Image img = picture(found);
        EXPECT_GT(img.w, 0) << found;
        // Beyond the presence check above, the text has to be a number: std::stod throws on an
        // empty or non-numeric value, which GoogleTest reports as a failure.
        EXPECT_GT(std::stod(d["maxParticles"]), 0) << it.name;
        EXPECT_GT(std::stod(d["particleLifespan"]), 0) << it.name;
        std::vector<std::string> outOfRange;
        eng::ParticleConfig config;
        // Runs the engine's own parser over the same file, so a description that is valid XML but
        // unusable by the engine is caught. Names collected in outOfRange fail the test even when
        // parsing succeeds.
        EXPECT_TRUE(eng::parseParticlePlist(readFile(contentRoot() / it.name), config, nullptr, &outOfRange));
        EXPECT_EQ(outOfRange, std::vector<std::string>{}) << it.name;
        const std::string stem = fs::path(it.name).stem().string();
        // An entry can expand to several files, and "finite" names by stem those that must end by
        // themselves: "particle/a.plist" has the stem "a". Their duration must lie above 0 and at
        // most at 1 second.
        const json finite = it.entry->value("finite", json::array());
        if (std::find(finite.begin(), finite.end(), stem) != finite.end()) {
            double dur = std::stod(d["duration"]);
            EXPECT_GT(dur, 0) << it.name << " is never removed, so it must stop by itself";
            EXPECT_LE(dur, 1.0) << it.name;
        }
    }
    // Equals the 10 and 2 particle files behind the data counts in ContentManifest, so an entry
    // that loses its "kind" is noticed.
    EXPECT_EQ(files, 12);
}

json readJson(const std::string& name) {
    std::string text = readFile(contentRoot() / name);
    // The third argument turns exceptions off. A syntax error gives a discarded value, which the
    // next line reports together with the file name.
    json j = json::parse(text, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << name << " does not parse";
    return j;
}

TEST(ContentDescriptions, ArmaturesDefineTheirMovementsAndParts) {
    for (const auto& it : items()) {
        if (it.entry->value("kind", "") != "armature") continue;
        json doc = readJson(it.name);
        ASSERT_TRUE(doc.contains("armatures")) << it.name;
        const double fps = doc.value("fps", 0.0);
        EXPECT_GT(fps, 0) << it.name;
        // The manifest gives the expected structure, armature name to movement name to loop flag,
        // and the document is searched for each part. Extra armatures or movements in the document
        // are not reported.
        for (const auto& [armName, moves] : it.entry->at("armatures").items()) {
            const json* arm = nullptr;
            for (const auto& a : doc["armatures"])
                if (a.value("name", "") == armName) arm = &a;
            // Fatal, because `arm` is dereferenced from here on.
            ASSERT_NE(arm, nullptr) << it.name << " lacks armature " << armName;
            // All bone names are gathered before the parents are checked, so a bone may be listed
            // ahead of its parent.
            std::set<std::string> bones;
            for (const auto& b : arm->at("bones")) {
                bones.insert(b.at("name").get<std::string>());
                const std::string display = b.at("display");
                EXPECT_EQ(display.find(".."), std::string::npos);
                ASSERT_NE(resolve(display), "") << it.name << ": display " << display;
                EXPECT_GT(picture(resolve(display)).w, 0);
            }
            for (const auto& b : arm->at("bones")) {
                // A bone without a parent is a root and is accepted.
                std::string parent = b.value("parent", "");
                EXPECT_TRUE(parent.empty() || bones.count(parent)) << it.name << ": parent " << parent;
            }
            for (const auto& [moveName, loops] : moves.items()) {
                const json* mv = nullptr;
                for (const auto& m : arm->at("movements"))
                    if (m.value("name", "") == moveName) mv = &m;
                ASSERT_NE(mv, nullptr) << it.name << " lacks movement " << moveName;
                EXPECT_EQ(mv->at("loop").get<bool>(), loops.get<bool>()) << it.name << " " << moveName;
                const int frames = mv->at("frames");
                EXPECT_GE(frames, 1);
                for (const auto& [bone, keys] : mv->at("tracks").items()) {
                    EXPECT_TRUE(bones.count(bone)) << it.name << ": track of unknown bone " << bone;
                    // Starting at -1 allows a first key at frame 0. The comparison is strict, so
                    // keys must rise without duplicates, and a key may sit on the closing frame:
                    // with 30 frames, 0, 15, 30 passes and 0, 15, 15 fails.
                    int last = -1;
                    for (const auto& k : keys) {
                        int f = k.at("f");
                        EXPECT_GT(f, last) << it.name << " " << bone;
                        EXPECT_LE(f, frames) << it.name << " " << bone;
                        last = f;
                    }
                }
            }
        }
    }
    // The loading page leaves only when its movement completes: it must not loop, and it lasts 2.5 to 3 s.
    json shake = readJson("loading/loading_shake.ExportJson");
    // Looks at the first movement of the first armature by position, so the order in the file
    // matters; the name check below confirms that it is the intended one.
    const json& mv = shake["armatures"][0]["movements"][0];
    EXPECT_EQ(mv["name"], "tamblix_game");
    EXPECT_FALSE(mv["loop"].get<bool>());
    // Frames divided by frames per second: 165 frames at 60 per second would last 2.75 s. Both
    // ends of the range are allowed.
    double secs = mv["frames"].get<double>() / shake["fps"].get<double>();
    EXPECT_GE(secs, 2.5);
    EXPECT_LE(secs, 3.0);
}

// Searches depth first, the node itself before its children. The pointer leads into the document
// that was passed in, so that document must outlive it.
const json* findNode(const json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (!node.contains("children")) return nullptr;
    for (const auto& c : node["children"])
        if (const json* f = findNode(c, name)) return f;
    return nullptr;
}

TEST(ContentDescriptions, RateUsPanelHasItsButtonsAnimationsAndSwallowingRoot) {
    // Ties the bare name to the path that is read next; otherwise the checks could examine a
    // different file from the one a lookup finds.
    ASSERT_EQ(resolve("ratus.csb"), "ui/editor_export/ratus.csb");
    json doc = readJson("ui/editor_export/ratus.csb");
    const json& root = doc.at("root");
    EXPECT_TRUE(root.value("swallowTouches", false)) << "the dim layer behind the panel takes no touches";
    for (const char* b : {"Button_Rate", "Button_Cancel"}) {
        const json* n = findNode(root, b);
        // Fatal, because the button is read through this pointer.
        ASSERT_NE(n, nullptr) << b;
        EXPECT_EQ(n->at("type"), "Button");
        std::string pic = n->at("normal");
        EXPECT_NE(resolve(pic), "") << b << ": " << pic;
    }
    // A std::function and not a plain auto lambda, because the body calls itself by name to
    // descend into the children.
    std::function<void(const json&)> pictures = [&](const json& n) {
        // The four keys are optional on a node, but each one present must name a picture that can
        // be found.
        for (const char* k : {"picture", "normal", "pressed", "disabled"})
            if (n.contains(k)) {
                EXPECT_NE(resolve(n[k].get<std::string>()), "") << n[k];
            }
        for (const auto& c : n.value("children", json::array())) pictures(c);
    };
    pictures(root);

    const json& tl = doc.at("timeline");
    std::map<std::string, std::pair<int, int>> anims;
    // Maps each animation name to its first and last frame.
    for (const auto& a : tl.at("animations")) anims[a.at("name")] = {a.at("start"), a.at("end")};
    // Must be fatal: operator [] below would insert a missing animation as frames 0 to 0 and
    // compare made-up values.
    ASSERT_TRUE(anims.count("show") && anims.count("disappear"));
    EXPECT_EQ(anims["show"].first, 0);
    // "show" has to end before "disappear" begins, so the two ranges share no frame.
    EXPECT_LT(anims["show"].second, anims["disappear"].first);
    // Loading pauses at frame 0, which must be the panel before "show": scaled to nothing.
    bool hiddenAtZero = false;
    for (const auto& t : tl.at("tracks")) {
        EXPECT_NE(findNode(root, t.at("node")), nullptr) << "track of unknown node " << t.at("node");
        // Looks at the first key only, which must stand at frame 0 with the value 0. One such
        // scale track is enough.
        if (t.at("prop") == "scale" && t.at("keys")[0].at("f") == 0 && t.at("keys")[0].at("v") == 0) hiddenAtZero = true;
        int last = t.at("keys").back().at("f");
        // Each track must have its last key at or after the end of "disappear", so that none stops
        // short of the closing animation.
        EXPECT_GE(last, anims["disappear"].second);
    }
    EXPECT_TRUE(hiddenAtZero);
}

// A plain split without quoting, so a cell cannot contain a comma. An empty cell after a final
// comma is dropped: "a,b," gives two cells.
std::vector<std::string> splitCells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream s(line);
    std::string cell;
    while (std::getline(s, cell, ',')) cells.push_back(cell);
    return cells;
}

TEST(ContentDescriptions, FruitCutTableRowsAndTheirPieces) {
    const std::string text = readFile(contentRoot() / "config/FruitCutConfig.csv");
    ASSERT_FALSE(text.empty());
    std::vector<std::string> lines;
    size_t from = 0;
    // Cuts at CR LF only and leaves `from` behind the last pair found. Text after it is not added
    // as a line; it makes `from` differ from the file size and fails the next check.
    for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) lines.push_back(text.substr(from, at - from));
    EXPECT_EQ(from, text.size()) << "every line ends with CR LF";
    // One header and 15 fruit rows.
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0].rfind("id,fruit,cuts", 0), 0u) << "row 0 is the header";
    const auto& fruits = manifest()["lists"]["fruits"];
    std::set<int> pointCounts;
    for (size_t r = 1; r < lines.size(); ++r) {
        auto cells = splitCells(lines[r]);
        // Fatal, because the columns up to index 10 are read by number below.
        ASSERT_EQ(cells.size(), 11u) << lines[r];
        const std::string fruit = cells[1];
        EXPECT_NE(std::find(fruits.begin(), fruits.end(), fruit), fruits.end()) << fruit;
        const int cuts = std::stoi(cells[2]);
        // The first point is counted without a look. The loop then reads the pairs in columns 5-6,
        // 7-8 and 9-10 and stops at the first "0","0", so the result is 1 to 4. Cells are compared
        // as text, which means "0.0" would not end the list.
        int points = 1;
        for (int k = 5; k + 1 < 11; k += 2) {
            if (cells[k] == "0" && cells[k + 1] == "0") break;
            ++points;
        }
        pointCounts.insert(points);
        // Cutting into n pieces takes n - 1 cuts, so a fruit of 4 pieces needs at least 3 points.
        // More points than that are allowed.
        EXPECT_GE(points, cuts - 1) << fruit;
        EXPECT_LE(cuts, 5) << fruit;
        // One frame for all pieces of a fruit, each opaque only on its own slice.
        std::vector<Image> pieces;
        for (int k = 1; k <= cuts; ++k) {
            std::string n = "res/1cut_fruit/fruit/" + fruit + std::to_string(k) + ".png";
            // Stops before a missing piece could leave an empty picture in the list.
            ASSERT_EQ(resolve(n), n);
            pieces.push_back(picture(n));
            EXPECT_EQ(pieces.back().w, pieces[0].w) << n;
            EXPECT_EQ(pieces.back().h, pieces[0].h) << n;
        }
        // The next number must not exist, so the table and the files agree on how many pieces a
        // fruit has.
        EXPECT_EQ(resolve("res/1cut_fruit/fruit/" + fruit + std::to_string(cuts + 1) + ".png"), "");
        int overlap = 0;
        for (int y = 0; y < pieces[0].h; ++y)
            for (int x = 0; x < pieces[0].w; ++x) {
                int covering = 0;
                // Counts the pieces visible at this pixel; two or more make it an overlap. The
                // same x and y can be used for each piece only because they share one frame size.
                for (const auto& p : pieces) covering += p.alpha(x, y) > 0;
                overlap += covering > 1;
            }
        EXPECT_EQ(overlap, 0) << fruit << " pieces overlap";
        // Piece 1 is the rightmost slice.
        auto centreX = [](const Image& img) {
            double sum = 0, n = 0;
            for (int y = 0; y < img.h; ++y)
                for (int x = 0; x < img.w; ++x)
                    if (img.alpha(x, y) > 0) sum += x, n += 1;
            // The mean column of the visible pixels, or 0 for a picture that has none.
            return n ? sum / n : 0.0;
        };
        // Each piece must lie further left than the one before it, so the numbering runs from
        // right to left.
        for (size_t k = 1; k < pieces.size(); ++k) EXPECT_GT(centreX(pieces[k - 1]), centreX(pieces[k])) << fruit;
    }
    // Each of the four point counts must occur in some row, so the table exercises every length
    // the loop above can produce.
    EXPECT_EQ(pointCounts, (std::set<int>{1, 2, 3, 4})) << "the rows use one to four points";
}

TEST(ContentDescriptions, DialogFontHasEveryAsciiGlyphAndItsLicence) {
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(lib, (contentRoot() / "ui/font/Chewy.ttf").c_str(), 0, &face), 0);
    // A width of 0 means the same as the height, here 40 pixels. A scalable face needs a size
    // before FT_Load_Glyph can load from it.
    EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, 40), 0);
    // 33 to 126 are the visible ASCII characters. Index 0 stands for the missing glyph, so a
    // character the font lacks shows up there rather than as an error.
    for (FT_ULong c = 33; c <= 126; ++c) {
        FT_UInt g = FT_Get_Char_Index(face, c);
        EXPECT_NE(g, 0u) << "no glyph for '" << static_cast<char>(c) << "'";
        EXPECT_EQ(FT_Load_Glyph(face, g, FT_LOAD_DEFAULT), 0);
    }
    // The space is checked apart from the visible characters and only needs an entry in the
    // character map.
    EXPECT_NE(FT_Get_Char_Index(face, ' '), 0u);
    // The face belongs to the library, so it is released first.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    const std::string licence = readFile(contentRoot() / "ui/font/Chewy-LICENSE.txt");
    EXPECT_NE(licence.find("SIL OPEN FONT LICENSE"), std::string::npos);
}

}  // namespace
}  // namespace content
