// Measures, at a fixed period, how much of a painting node's canvas is painted (or erased)
// compared with a target picture, and reports the share as a fraction.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "component/makeComponent/basicComponent/ComponentBase.h"

class ScribbleNode;

class ComponentScribblePercent : public ComponentBase {
public:
    static ComponentScribblePercent* create();
    ComponentScribblePercent() = default;
    ~ComponentScribblePercent() override;

    // Takes the baseline from the target picture and schedules the check.
    void start() override;
    void pause() override;
    void resume() override;
    void stop() override;

    virtual bool getIsScribbleBrushTypeEraser() const { return _isEraser; }
    virtual void setIsScribbleBrushTypeEraser(bool eraser) { _isEraser = eraser; }
    virtual std::string getScribbleTargetPath() const { return _targetPath; }
    virtual void setScribbleTargetPath(const std::string& path) { _targetPath = path; }
    virtual float getCheckDuration() const { return _checkDuration; }
    virtual void setCheckDuration(float seconds) { _checkDuration = seconds; }
    // The last computed share (1.0 = as many counted pixels as the target); 0 before the first check.
    virtual float getPercentComplete() const { return _percentComplete; }

    void onRemove() override;

    // A pixel counts when its alpha is above 10 and it is not fully black.
    static bool isCountedPixel(const unsigned char* rgba) {
        return rgba[3] > 10 && (rgba[0] != 0 || rgba[1] != 0 || rgba[2] != 0);
    }

    std::function<void(float)> percentCall;

protected:
    void check(float dt);
    // The canvas's counted pixels, read back only when the canvas changed since the last count.
    int countCanvasPixels();

    bool _isEraser = true;
    std::string _targetPath;
    float _checkDuration = 0.2f;
    float _percentComplete = 0.f;
    ScribbleNode* _scribbleNode = nullptr;  // the owner, not retained
    int _baselineCount = 0;
    int _targetCount = 0;
    bool _canvasCounted = false;
    uint64_t _canvasRevision = 0;
    int _canvasCount = 0;
};
