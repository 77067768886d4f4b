// The game's application object: the engine starts, pauses and resumes the game through it.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/node/Application.h"

class GameApplication : public eng::Application {
public:
    static constexpr const char* kViewName = "Trell004";

    // The design canvas, portrait.
    static const eng::Size kDesignSize;
    // The resource search roots, in lookup order.
    static const std::vector<std::string>& searchPaths();

    GameApplication() = default;

    // Sets the engine up (view, frame rate, projection, canvas fit, search paths, ads, random seed),
    // runs the loading page as the first scene and puts effects at full volume. Never fails.
    bool onLaunched() override;
    // Stops the frame loop and pauses every playing effect; the music is left alone.
    void onEnterBackground() override;
    // Restarts the loop and resumes the effects paused by the background.
    void onEnterForeground() override;
    // RGBA 8-8-8-8, depth 24, stencil 8.
    eng::SurfaceAttributes surfaceAttributes() const override;
};
