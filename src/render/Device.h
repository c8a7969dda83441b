// The display device: creates the graphics device for the chosen mode, reads
// the capabilities that decide texture quality, sets the fixed states of a
// frame, switches between the 3D scene and 2D screen drawing, and offers the
// state presets the board, the effects and the screens draw with. One
// XDevice exists while a window has a device; gDevice() points at it.
#pragma once

#include <memory>
#include <string>

#include "core/Color.h"
#include "core/Math.h"
#include "core/Service.h"
#include "platform/Gpu.h"

class Window;
class XFont;
class XTextureBase;
class XTextureTarget;

// The display mode a device is made for, as the mode list describes it.
struct DeviceMode {
    int width = 0, height = 0, bitsPerPixel = 32, refreshRate = 0;
    bool hasStencil = true;
};

// What the device reads from the program's settings, and how it changes them
// when the requested mode cannot be had.
class DeviceSettings {
public:
    virtual ~DeviceSettings() = default;
    // The configured mode text, for the log.
    virtual std::string modeText() = 0;
    // The adapter mode at index in full screen, the window-mode record otherwise.
    virtual DeviceMode mode(bool fullScreen, int adapterModeIndex) = 0;
    // A windowed device failed and full screen is tried: remember full screen.
    virtual void setFullscreen(bool fullScreen) = 0;
    // Nothing worked: make the first mode of the list the configured one and save.
    virtual void fallBackToFirstMode() = 0;
};

class XDevice {
public:
    // Textures never exceed this on either side, whatever the device reports.
    static constexpr int kMaxTextureSize = 512;

    explicit XDevice(Window& window);
    ~XDevice();
    XDevice(const XDevice&) = delete;
    XDevice& operator=(const XDevice&) = delete;

    // Creates the graphics device with the logged steps of a start: windowed
    // first when asked, then full screen, then gives up. On success the device
    // is published (gDevice()), the texture scale set and one black frame shown.
    // False means the program cannot draw and must end (the reason is logged:
    // "Could not create D3D object." or "Could not create D3D device.").
    bool open(DeviceSettings& settings, bool fullScreen, int adapterModeIndex);
    bool createDevice(DeviceSettings& settings, bool fullScreen, int adapterModeIndex);
    // Drops every resource's device objects, then the device; logs "D3D Released.".
    void release();

    // Called at the start of each frame; false means nothing is drawn this frame.
    bool checkDevice();
    // The window's client size changed (windowed only); false for an empty client area.
    bool resizeToWindow();

    void beginFrame();
    void endFrame();
    // Clears the render target only, to the colour with full alpha.
    void clear(const Color& rgb);
    // Pixel space: x from left to left + width, y downward from top to top + height.
    void begin2D(float left, float width, float top, float height);
    void begin3D(float fovDegrees, float aspect, float zNear, float zFar);

    // --- small state setters
    void setZWrite(bool on);
    void enableLight(bool on);
    void setMaterial(const gpu::Material& material);
    // The shared material: diffuse alpha := colour's alpha, emissive := colour.
    void setMaterialColor(const Color& color);
    void setMipFilter(bool on);
    // Binds the texture (none for a null object; unchanged for an object that
    // holds no device texture) and forgets the bound font.
    void bindTexture(const XTextureBase* texture, int stage);

    // --- state presets
    void setViewMatrix(const Mat4& m);
    const Mat4& viewMatrix() const { return view_; }
    void setWorldMatrix(const Mat4& m);
    void alphaBlend();
    void alphaAdditive();
    void additive();
    void opaque();
    void modulate2x();
    void emboss();
    void zLessEqual();
    void zLess();
    void depthTest(bool on);
    void shadowVolumeFront();
    void shadowVolumeBack();
    void shadowResolve();
    void beginRenderToTexture(XTextureTarget& target);
    void endRenderToTexture();

    // --- text (drawn in 2D mode, one draw per text)
    void bindFont(XFont* font);
    // Draws one glyph at the pen and returns its advance (width x textScale).
    float drawChar(XFont* font, float x, float y, char ch);
    float drawText(XFont* font, float x, float y, const char* text);
    float drawText(XFont* font, float x, float y, const char* text, const Color& color);
    float drawTextF(XFont* font, float x, float y, const char* format, ...) __attribute__((format(printf, 5, 6)));
    float drawTextF(XFont* font, float x, float y, const Color& color, const char* format, ...)
        __attribute__((format(printf, 6, 7)));

    // Saves the next frame as a PNG file (read back just before it is shown).
    void requestScreenshot(const std::string& path) { screenshotPath_ = path; }

    gpu::Device& gpu() { return *gpu_; }
    bool hasGpu() const { return gpu_ != nullptr; }

    XFont* boundFont = nullptr;
    Color textColor = kOpaqueWhite;
    float textScale = 16.0f;
    uint32_t textureMemoryMB = 0;
    bool hasStencil = false;
    bool multiTexture = false;

private:
    void frameLight();
    // Draws the glyphs of the text as one triangle list; returns the advance.
    float drawGlyphs(XFont* font, float x, float y, const char* text);

    Window& window_;
    std::unique_ptr<gpu::Device> gpu_;
    bool fullScreen_ = false;
    Mat4 view_;
    gpu::Material sharedMaterial_;
    gpu::Texture* savedTarget_ = nullptr;
    bool targetSaved_ = false;
    std::string screenshotPath_;
};

// The slot of the display device: an open device puts itself in force and
// takes itself out when released.
using DeviceService = OptionalServiceSlot<XDevice>;

// The device while one exists, else null.
XDevice* gDevice();

// 1..4: textures are halved when the scale is above 1 (set when the device opens).
unsigned textureScale();
void setTextureScale(unsigned scale);
// The scale for a device: (multiTexture ? 16 : 8) / memory in MiB, then 1 when
// below 2 and 4 when above 4; a device that reports under 1 MiB counts as 1 MiB.
unsigned textureScaleFor(bool multiTexture, uint32_t textureMemoryMB);

// 0xFF000000 | R << 16 | G << 8 | B with each channel x 255 truncated.
uint32_t opaqueArgb(const Color& c);
