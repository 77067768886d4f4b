// The script of a child making a cupcake in the real program, and the log lines it must leave in
// order: from the title screen through the story and the chooser, the batter, the colours, the cup
// and the piping, baking, cream and toppings, decorating, to the final screen where the cupcake is
// eaten up, had again, eaten at again and photographed into the album.
//
// Each phase starts at a log line the game writes for it ("expect"), and the touches of a phase
// follow that line by the game time the screen's own animations take (a headless run steps game
// time exactly, however fast the machine). Points are design points of the 640 x 960 canvas,
// origin bottom-left. `fromChooser` is the part a run making several desserts repeats after
// "make another" has brought the chooser back.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/game/GameLog.h"

namespace desktop_test::cupcake {

// What the child picks on the way.
struct Choice {
    std::vector<int> colors{2};  // bottles of the cupboard, 1 to 12, in pick order (one to three)
    int cup = 3;                 // the cup of the bar, 1 to 3 (those on the bar without a swipe)
    int cream = 3;               // the cream of the bar, 1 to 3 (likewise)
};

// A piece of script and the log lines it expects, in order.
struct Play {
    std::string text;
    std::vector<std::string> expected;

    Play& operator+=(const Play& other) {
        text += other.text;
        expected.insert(expected.end(), other.expected.begin(), other.expected.end());
        return *this;
    }

    // ---- the commands ----
    Play& line(const std::string& s) {
        text += s + "\n";
        return *this;
    }
    Play& wait(double seconds) { return line("wait " + number(seconds)); }
    Play& frames(int n) { return n > 0 ? wait(n / 60.0) : *this; }
    Play& down(double x, double y) { return line("down " + number(x) + " " + number(y)); }
    Play& move(double x, double y) { return line("move " + number(x) + " " + number(y)); }
    Play& up(double x, double y) { return line("up " + number(x) + " " + number(y)); }
    Play& tap(double x, double y) { return line("tap " + number(x) + " " + number(y)); }
    Play& tilt(double x) { return line("tilt " + number(x) + " 0 0"); }
    Play& screenshot(const std::string& path) { return line("screenshot " + path); }
    // Waits for the line; it is also expected in order.
    Play& expect(const std::string& logText, double seconds) {
        expected.push_back(logText);
        return line("expect \"" + logText + "\" " + number(seconds));
    }
    // Expected in order, without waiting for it.
    Play& mark(const std::string& logText) {
        expected.push_back(logText);
        return *this;
    }
    // A finger put down, moved in `steps` frames to the point, held `holdFrames`, lifted.
    Play& drag(double x1, double y1, double x2, double y2, int steps = 10, int holdFrames = 6) {
        down(x1, y1);
        for (int i = 1; i <= steps; ++i) frames(1).move(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
        return frames(holdFrames).up(x2, y2);
    }
    // A finger already down stirring back and forth across the centre (dx each side, dy up and
    // down), one move a frame; it stays down.
    Play& stirMoves(double cx, double cy, double dx, double dy, int moves) {
        for (int i = 0; i < moves; ++i)
            frames(1).move(cx + (i % 2 == 0 ? dx : -dx), cy + (i % 4 < 2 ? dy : -dy));
        return *this;
    }

    static std::string number(double v) {
        char s[32];
        std::snprintf(s, sizeof s, "%.4f", v);
        std::string out = s;
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
        return out;
    }
};

// "" when each expected text of the play is in a later line of the log than the one before, as the
// script's expects found them; otherwise the first one missing and after which line.
inline std::string missingFrom(const std::vector<std::string>& lines, const Play& play) {
    return missingInTurn(lines, play.expected);
}

inline std::string effect(const std::string& path) { return "Audio: effect " + path; }
inline std::string stepLine(const std::string& name) { return "======step name " + name + "======"; }

// ---------------------------------------------------------------- the pieces

// The launch through the loading page and a fresh installation's whole story to the chooser's
// question.
inline Play titleToChooser() {
    Play p;
    p.expect("Analytics: screen vrel1.0_home", 8);
    // The play button has rolled in 2.4 s after the title screen starts.
    p.wait(3.6).tap(382, 413);
    p.expect(effect("sound/sound1/button_general.mp3"), 1);
    p.expect(effect("sound/voice over1/story1/Welcome to the Dovrin Desserts Bakery.mp3"), 2);
    p.mark(effect("sound/voice over1/story2/Dovrin cupcake.mp3"));
    p.expect(effect("sound/voice over1/story2/Which dovrin desserts.mp3"), 45);
    return p;
}

// The cupcake picked on the chooser; the batter screen made to its hand-over.
inline Play chooserToBatterDone() {
    Play p;
    // The chooser's fade ends 1 s after its question.
    p.wait(1.2).tap(475, 622);
    p.expect(effect("sound/voice over1/foodChoosed/Dovrin cupcakes are the secret.mp3"), 2);
    p.expect("Audio: music sound/sound1/bgm2.mp3", 3);

    // Milk, baking powder and salt; each tool is dragged from where it lands to its pouring place.
    p.expect(stepLine("stepAddIngredients1"), 4);
    p.mark("Analytics: screen vrel1.0_core_dovrincupcake");
    p.frames(71).drag(116, 766, 464, 516);            // the milk bottle over the bowl
    p.frames(24).tap(464, 516);                       // a tap pours it
    p.frames(6).drag(524, 751, 440, 545);             // the baking powder
    p.frames(24).tilt(-1).frames(60).tilt(0);         // tilted to pour
    p.drag(328, 744, 450, 512);                       // the salt shaker shakes by itself
    p.expect(effect("sound/sound1/add water.mp3"), 3);

    // Three eggs cracked, sugar tilted in, five taps of butter.
    p.expect(stepLine("stepAddIngredients2"), 20);
    p.frames(66);
    const double eggs[3][2] = {{157, 727.5}, {83, 727.5}, {120, 794}};
    for (const auto& e : eggs) p.drag(e[0], e[1], 320, 482).frames(24).tap(320, 482).frames(1);
    p.drag(308, 764, 486, 525).frames(24).tilt(-1).frames(60).tilt(0);
    p.drag(537, 711, 320, 482);
    for (int i = 0; i < 5; ++i) p.frames(24).tap(320, 482);
    p.expect(effect("sound/sound1/Egg break.mp3"), 1);

    // A spoon of flour into the sifter, and a tap on the sifter sifts it.
    p.expect(stepLine("stepAddCornPowder"), 20);
    p.frames(156).drag(583, 313, 570, 330);
    // The spoon and the bag leave, then the sifter takes a tap (the sieve voice that comes with it
    // plays in the first batter of a run only).
    p.frames(135).drag(570, 330, 428, 668);
    p.frames(237).tap(320, 625);
    p.expect(effect("sound/sound1/Shake sprinkles.mp3"), 1);

    // The whisk taken (the mixer leaves), carried into the bowl and stirred until even.
    p.mark(effect("sound/voice over1/To speed up cooking time.mp3"));  // said as the step starts
    p.expect(stepLine("stepMix"), 10);
    p.frames(60).down(521, 760).frames(61).up(521, 760);
    p.frames(1).drag(521, 760, 320, 282, 10, 0);
    p.frames(25).down(320, 282).stirMoves(320, 282, 90, 20, 1000).up(320, 282);
    return p;
}

// One colour from its bottle to its closed piping bag, `from` being the line that starts it.
inline Play mixOneColour(const std::string& from) {
    Play p;
    p.expect(from, 25);
    p.frames(98).drag(320, 770, 458, 591);  // the colouring bottle over the bowl
    p.expect("ComponentAccelerateRotate", 2);
    p.tilt(-1).frames(6).tilt(0);
    p.expect(effect("sound/sound1/Water drop.mp3"), 3);
    // The stirrer arrives 6 s after the tilt; stirred across the bowl until even.
    p.wait(6.05).down(521, 694);
    for (int i = 1; i <= 10; ++i) p.frames(1).move(521 + (320 - 521) * i / 10.0, 694 + (300 - 694) * i / 10.0);
    p.stirMoves(320, 300, 100, 20, 160).up(320, 300);
    p.mark(effect("sound/voice over1/Keep stirring until its even.mp3"));
    // Three spoonfuls from the bowl into the bag.
    p.frames(152).drag(370, 856, 179, 523);
    for (int k = 0; k < 3; ++k) {
        p.frames(105).drag(179, 523, 570, 575);
        if (k < 2) p.frames(171).drag(570, 575, 179, 523);
    }
    // The bag closed by a swipe up, one to the right, and the rubber band.
    p.frames(311).drag(320, 480, 320, 600, 10, 3);
    p.frames(1).drag(320, 480, 440, 480, 10, 3);
    p.mark(effect("sound/sound1/Plastic bag.mp3"));
    p.frames(49).drag(508, 668, 333, 545);
    p.mark(effect("sound/voice over1/good/"));
    return p;
}

// The colours, the cup and the piping, to the baking screen.
inline Play colourScreen(const Choice& c) {
    Play p;
    // The batter screen's last step makes this screen, whose first step starts before its own line.
    p.expect(effect("sound/voice over1/Choose the colors.mp3"), 5);
    p.expect(stepLine("stepChooseColors"), 1);
    p.mark(stepLine("stepOver"));
    p.wait(1.3);
    for (int color : c.colors) {
        const int i = (color - 1) % 4, j = (color - 1) / 4;
        p.tap(125 + 130 * i, 720 - 240 * j).frames(1);
    }
    p.mark(effect("sound/sound1/Click button.mp3"));
    if (c.colors.size() < 3) p.wait(0.6).tap(590, 910);  // Next
    for (size_t k = 0; k < c.colors.size(); ++k)
        p += mixOneColour(k == 0 ? stepLine("stepMixColor") : "_colorIndex " + std::to_string(k) + " ====");

    p.mark(effect("sound/voice over1/decoration/See all those fancy cups.mp3"));  // as the bar comes in
    p.expect(stepLine("stepChooseCup"), 12);
    // The bar's units stand 191 apart; the third one's middle at x 446.6.
    p.frames(72).tap(446.6 - 191 * (3 - c.cup), 724);
    p.expect("===item clicked " + std::to_string(c.cup) + "====", 1);
    p.frames(66).tap(599, 919);  // Next, once the cup has landed
    p.expect(stepLine("stepAddMix"), 3);
    for (size_t k = 0; k < c.colors.size(); ++k) {
        if (k > 0) p.expect("_colorIndex " + std::to_string(k) + " ====", 3);
        // The bag dragged over the cup and held while the batter rises.
        p.frames(49).drag(320, 796, 404, 522);
        p.frames(19).down(404, 522).wait(6.85).up(404, 522);
        p.mark(effect("sound/sound1/Pouring sauce.mp3"));
    }
    return p;
}

// Both oven dials turned half a turn: the cupcake bakes, the ding, the praise.
inline Play bakeScreen() {
    Play p;
    p.expect(effect("sound/voice over1/Now bake your food about 30 minutes.mp3"), 8);
    p.wait(3);
    const double dials[2][2] = {{185, 695}, {455, 695}};
    for (const auto& d : dials) {
        p.down(d[0] + 50, d[1]);
        for (int k = 1; k <= 12; ++k) {
            const double a = -15.0 * k * 3.14159265358979 / 180.0;
            p.frames(1).move(d[0] + 50 * std::cos(a), d[1] + 50 * std::sin(a));
        }
        p.frames(1).up(d[0] - 50, d[1]).wait(0.1);
    }
    p.expect(effect("sound/sound1/oven1.mp3 loop=1"), 1);
    p.expect(effect("sound/sound1/microwaveding_1.mp3"), 18);
    p.expect(effect("sound/voice over1/good/"), 2);
    return p;
}

// A cream from the bar painted over the cupcake, Next, and the three toppings.
inline Play creamScreen(const Choice& c) {
    Play p;
    p.expect(effect("sound/voice over1/Wow So many flavors.mp3"), 8);
    // The fade, the cupcake's flight and the bar's scroll hint; the creams stand 179 apart.
    p.wait(2.4).tap(65.4 + 179 * (c.cream - 1), 731).wait(0.9);
    // One stroke snaking over the canvas row by row, then a rest for the last measurement.
    p.down(170, 530);
    bool rightwards = true;
    for (int y = 530; y >= 190; y -= 30, rightwards = !rightwards)
        for (int i = 0; i <= 10; ++i) p.frames(1).move(rightwards ? 170 + 30 * i : 470 - 30 * i, y);
    p.mark(effect("sound/sound1/Smear cream.mp3"));
    p.wait(0.3).up(170, 200).wait(1.0).tap(599, 919);  // Next
    // The marshmallows and the arc, each dragged onto its place on the cream.
    p.wait(1.0);
    const double toppings[3][4] = {{146, 684, 274, 394}, {206, 699, 399, 431}, {490, 689, 320, 432}};
    for (const auto& t : toppings) p.drag(t[0], t[1], t[2], t[3], 10, 7).wait(0.4);
    p.expect(effect("sound/voice over1/good/"), 2);
    p.expect(effect("sound/sound1/all star.mp3"), 3);
    return p;
}

// A candy, sprinkles and a fruit on the cream, then Next to the final screen.
inline Play decorateScreen(const std::string& shot) {
    Play p;
    p.expect(effect("sound/voice over1/Now let's make the dovrin decorations.mp3"), 8);
    p.wait(2.5).tap(81, 165);  // the first candy of the bar
    p.expect(effect("sound/sound1/all star.mp3"), 1.5);
    p.wait(0.3).tap(255, 255).wait(1.3).tap(191, 165).wait(0.2).tap(410, 600);  // sprinkles shaken
    p.expect(effect("sound/sound1/Shake sprinkles.mp3"), 1);
    p.wait(1.5).tap(395, 255);  // the fruits
    p.expect(effect("sound/voice over1/topping decorate.mp3111"), 1);
    p.wait(1.3).tap(301, 165);
    p.expect(effect("sound/sound1/all star.mp3"), 1.5);
    p.wait(0.5);
    if (!shot.empty()) p.screenshot(shot);
    p.tap(575, 895);  // Next
    p.expect(effect("sound/voice over1/decoration/finish decorating.mp3"), 1);
    return p;
}

// Bites over the cupcake, bottom row first, twice over; the second round leaves out the bottom rows
// where the eat-again button comes up.
inline Play eatUp() {
    Play p;
    for (int round = 0; round < 2; ++round)
        for (int y = round == 0 ? 350 : 450; y <= 730; y += 40)
            for (int x = 130; x <= 510; x += 40) p.tap(x, y).wait(0.0333);
    return p;
}

// The final screen: eaten up, had again, one bite, the photo saved into the album.
inline Play finalScreen(const std::string& eatenShot) {
    Play p;
    p.expect(effect("sound/voice over1/tap to enjoy it.mp3"), 4);
    p.wait(4);
    p += eatUp();
    p.mark(effect("sound/sound1/eat.mp3"));
    p.wait(1.5);
    if (!eatenShot.empty()) p.screenshot(eatenShot);
    p.tap(320, 380).wait(1);  // eat again
    p.tap(320, 610).wait(1.5);
    p.mark(effect("sound/sound1/eat.mp3"));
    p.tap(585, 805);  // the photo button
    p.expect(effect("sound/sound1/button_camera.mp3"), 1);
    p.wait(0.5).tap(320, 157);  // save
    p.expect("Permission: storage granted", 2);
    p.expect("Album: saved", 3);
    return p;
}

// From the chooser's question (just expected) to the photo in the album. Screenshots go to the
// folder `shots` ("" for none): "decorated.png" before the decorating screen's Next, "eaten.png"
// with the cupcake eaten up.
inline Play fromChooser(const Choice& c = {}, const std::string& shots = "") {
    Play p = chooserToBatterDone();
    p += colourScreen(c);
    p += bakeScreen();
    p += creamScreen(c);
    p += decorateScreen(shots.empty() ? "" : shots + "/decorated.png");
    p += finalScreen(shots.empty() ? "" : shots + "/eaten.png");
    return p;
}

// The whole cupcake from the launch of a fresh installation.
inline Play fromTitle(const Choice& c = {}, const std::string& shots = "") {
    Play p = titleToChooser();
    p += fromChooser(c, shots);
    return p;
}

}  // namespace desktop_test::cupcake
