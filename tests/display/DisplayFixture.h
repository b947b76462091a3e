// A headless display for pixel tests: SDL's dummy video driver, the virtual clock, and a
// windowed W x H back buffer read directly.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/Joystick.h"
#include "platform/Window.h"
#include "presentation/Callbacks.h"
#include "presentation/Display.h"
#include "startup/SettingsUnit.h"
#include "world/RunState.h"

inline void ResetHeadless() {
    ResetDisplay();
    ResetSettings();
    ResetRunState();
    ResetCallbacks();
    ResetJoystick();
    UseHeadlessDisplay(true);
    UseVirtualClock();
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { ResetHeadless(); }
    void TearDown() override { ResetDisplay(); }

    // A windowed display with a back buffer of w x h, cleared to black.
    void Open(int w = 100, int h = 80) {
        ASSERT_TRUE(OpenDisplay(false, 800, 16, 16, 16, false, false));
        ResizeBackBuffer(w, h);
    }

    static int32_t At(int x, int y) { return BackBufferColor(x, y); }

    // The bounding box of the pixels of one colour: left, top, right + 1, bottom + 1.
    static TRect BoxOf(int32_t color) {
        const TBitmap& b = BackBuffer();
        TRect box{b.width, b.height, 0, 0};
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                if (At(x, y) == color) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    }
    // The bounding box of every pixel that is not black.
    static TRect InkBox() {
        const TBitmap& b = BackBuffer();
        TRect box{b.width, b.height, 0, 0};
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                if (At(x, y) != 0) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    }
    static int CountOf(int32_t color) {
        const TBitmap& b = BackBuffer();
        int n = 0;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) n += At(x, y) == color;
        return n;
    }
};

inline std::ostream& operator<<(std::ostream& os, const TRect& r) {
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
