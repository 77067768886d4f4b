// The script of a child making a slushy in the real program, and the log lines it must leave in
// order: from the chooser's question, the slushy tapped, through the ice (mould, kettle, freezer
// stopped in its good zone), the blending screen (the tray tipped by a tilt, a juice machine, the
// blender, a cup and the pour by drag and tilt), decorating (sprinkles, a candy, a straw) to the
// final screen, where the slushy is drunk down by holding the cup, filled again with the eat-again
// button, drunk at again and photographed into the album.
//
// Each phase waits for a log line the game writes for it ("expect"); the touches of a phase follow
// that line by the times the screen's own animations take. Points are design points of the
// 640 x 960 canvas, origin bottom-left.
#pragma once

#include <string>

#include "desktop/game/CupcakeScript.h"

namespace desktop_test::slushy {

// The same script and log-line pieces as the cupcake's; the launch to the chooser's question is
// cupcake::titleToChooser.
using cupcake::effect;
using cupcake::Play;

// The slushy stands on its plate at (264, 319) on the chooser, which takes taps once its fade has
// ended, 1 s after its question.
inline Play chooserToIce() {
    Play p;
    p.line("wait 1.2").line("tap 264 319");
    p.mark("Audio: stop all").mark(effect("sound/sound1/Click button.mp3"));
    p.mark(effect("sound/voice over1/foodChoosed/Dovrin slushy can make.mp3"));
    p.expect("Audio: music sound/sound1/bgm2.mp3", 3);
    p.expect("Analytics: screen vrel1.0_core_dovrinslushy", 3);
    return p;
}

// The second mould of the bar, at (415, 480); the kettle dragged over its first cell pours into
// the five; the freezer's switch at (544, 339) on, and off again 11 s later in the good zone; the
// next button at (585, 905).
inline Play iceScreen() {
    Play p;
    p.line("wait 1.3").line("tap 415 480");
    p.mark("===item clicked 2====");
    p.expect(effect("sound/voice over1/make/28 slowly pour the water into the mold.mp3"), 2);
    p.line("wait 1.0").line("drag 320 836 351 686 0.3");
    p.expect(effect("sound/sound1/add water.mp3 loop=1"), 2);
    p.line("wait 22").line("tap 544 339");
    p.expect(effect("sound/sound1/Freezer running.mp3"), 1);
    p.line("wait 11").line("tap 544 339");
    p.mark("froozen time: ").mark(effect("sound/sound1/microwaveding_1.mp3"));
    p.mark(effect("sound/sound1/cheer_star.mp3"));
    p.expect("next", 1);
    p.line("wait 1").line("tap 585 905");
    p.expect(effect("sound/sound1/next page.mp3"), 1);
    return p;
}

// The tray tipped by a tilt, the ice falling; the second machine of the row tapped at (405, 780)
// comes to the middle, its button at (316, 592) runs the juice; the blender's start button at
// (297, 322); the second cup at (390, 560); the jug dragged from (553, 396) to its pour point and
// tilted; the cup fills and the screen hands over.
inline Play blendScreen() {
    Play p;
    p.expect(effect("sound/voice over1/make/38 add some ice cubes.mp3"), 4);
    // Tilts are held 0.3 s: after a batter dessert the accelerometer reports every 0.1 s only.
    p.line("wait 0.5").line("tilt -0.2 0 -1").line("wait 0.3").line("tilt 0 0 -1");
    p.expect(effect("sound/sound1/Ice cubes fall.mp3"), 2);
    // The cubes fall for 3 s, the tray leaves, the row of machines comes down and settles.
    p.line("wait 7").line("tap 405 780");
    p.expect("1 btn", 1).expect(effect("Open and close door.mp3"), 1);
    p.line("wait 1.2").line("tap 316 592");
    p.expect(effect("Pouring soda.mp3"), 1);
    // The juice rises for 7 s, the row goes up, the jar comes back on its base.
    p.line("wait 12").line("tap 297 322");
    p.expect(effect("sound/sound1/blender.mp3 loop=1"), 1);
    p.expect(effect("sound/voice over1/wait for seconds.mp3"), 1);
    p.expect("============pour", 14);
    p.expect(effect("sound/voice over1/decoration/See all those fancy cups.mp3"), 3);
    p.line("wait 3").line("tap 390 560");
    p.expect("2 btn", 1);
    p.expect(effect("sound/voice over1/make/48 slowly pour the liquid mixture into the cup.mp3"), 3);
    p.line("wait 0.3").line("drag 553 396 436 737 0.4").line("wait 0.5");
    p.line("tilt -0.7 0 -1").line("wait 0.3").line("tilt 0 0 -1");
    p.expect(effect("sound/sound1/add water.mp3 loop=0"), 2);
    p.expect(effect("sound/sound1/all star.mp3"), 12);
    return p;
}

// Sprinkles (the first of the bar, shaken over the cup), a candy put on twice, Next (572, 892); the
// first straw, Next. `shot` (when not empty) takes the decorated cup with its straw.
inline Play decorateScreen(const std::string& shot) {
    Play p;
    p.expect(effect("sound/voice over1/make/50 wow so many flavors which one do you want to try.mp3"), 4);
    p.expect(effect("sound/voice over1/decoration/decorate_sprinkle.mp3"), 1);
    p.line("wait 1.5").line("tap 97 165").line("wait 0.3").line("tap 320 560");
    p.expect(effect("sound/sound1/Shake sprinkles.mp3"), 1);
    p.line("wait 1").line("tap 255 255");
    p.expect(effect("sound/voice over1/decoration/decorate_candy.mp3"), 1);
    p.line("wait 1.3").line("tap 97 165").line("wait 0.3").line("tap 280 500").line("wait 0.3").line("tap 360 600");
    p.line("wait 0.5").line("tap 572 892");
    p.expect(effect("sound/sound1/next page.mp3"), 1);
    p.expect(effect("sound/voice over1/decoration/decorate_straw.mp3"), 1);
    p.line("wait 1.3").line("tap 97 165");
    p.expect("===item clicked 1====", 1);
    p.expect(effect("sound/sound1/all star.mp3"), 2);
    p.line("wait 0.5");
    if (!shot.empty()) p.line("screenshot " + shot);
    p.line("tap 572 892");
    p.expect(effect("sound/voice over1/decoration/finish decorating.mp3"), 1);
    return p;
}

// The cup held at (320, 520) past 70 % and down to the last part, the eat-again button at
// (320, 380), a second drink, the photo button (585, 805) and its save button (320, 157).
// `drunkShot` (when not empty) takes the screen drunk down with the button up.
inline Play finalScreen(const std::string& drunkShot) {
    Play p;
    p.expect(effect("sound/voice over1/tap to enjoy it.mp3"), 4);
    p.line("wait 4").line("down 320 520");
    p.expect(effect("sound/sound1/drink.mp3 loop=1"), 1);
    // 10 s to 70 %, where the sipping stops and the button comes; the last part in 1 s.
    p.line("wait 11.2").line("up 320 520").line("wait 0.5");
    if (!drunkShot.empty()) p.line("screenshot " + drunkShot);
    p.line("tap 320 380").line("wait 1").line("down 320 520");
    p.expect(effect("sound/sound1/drink.mp3 loop=1"), 1);
    p.line("wait 3").line("up 320 520").line("wait 0.5").line("tap 585 805");
    p.expect(effect("sound/sound1/button_camera.mp3"), 1);
    p.line("wait 0.5").line("tap 320 157");
    p.mark("Permission: storage granted");
    p.expect("Album: saved", 3);
    p.line("wait 1");
    return p;
}

// From the chooser's question to the photo in the album. Screenshots go into `shots` ("" for
// none): "decorated.png" with the straw in, "drunk.png" drunk down with the eat-again button.
inline Play fromChooser(const std::string& shots = "") {
    Play p = chooserToIce();
    p += iceScreen();
    p += blendScreen();
    p += decorateScreen(shots.empty() ? "" : shots + "/decorated.png");
    p += finalScreen(shots.empty() ? "" : shots + "/drunk.png");
    return p;
}

}  // namespace desktop_test::slushy
