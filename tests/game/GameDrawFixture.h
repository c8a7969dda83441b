// The fixture of the panel and start-up picture tests: the null display device,
// a scratch working folder with a "textures" folder, a UI manager and a locale
// of the test's own, and a font whose glyphs carry their byte in u, so that a
// recorded text draw reads back as the text it drew.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "render/Font.h"
#include "render/Locale.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "ui/UIManager.h"

class GameDrawTest : public support::NullDeviceTest {
protected:
    // Glyph widths in glyph units: digits and ':' 0.5, letters 0.6, others 0.4.
    static float glyphWidth(int byte) {
        if ((byte >= '0' && byte <= '9') || byte == ':') return 0.5f;
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) return 0.6f;
        return 0.4f;
    }

    void SetUp() override {
        support::NullDeviceTest::SetUp();
        folder.enter();
        std::filesystem::create_directories("textures");
        for (int byte = 32; byte < 127; ++byte) {
            const float w = glyphWidth(byte), u = static_cast<float>(byte);
            const FontVertex quad[4] = {{0, 0, 0, u, 0}, {w, 0, 0, u, 0}, {w, 1, 0, u, 1}, {0, 1, 0, u, 1}};
            font.widths[byte] = w;
            std::memcpy(font.glyphs[byte], quad, sizeof quad);
        }
        gpu().reset();
    }

    // Writes a picture under the game's name (the reader goes by the contents).
    static void writePicture(const std::string& path, int width = 8, int height = 8) {
        ASSERT_TRUE(writePng(path, Image::solid(width, height, 200, 150, 100, 255)));
    }

    // Loads a locale document holding the named texts.
    void loadLocale(const std::vector<std::pair<std::string, std::string>>& texts) {
        std::ofstream out("locale.yml", std::ios::binary);
        out << "<locale>\n";
        for (const auto& [name, text] : texts) out << "<str name=\"" << name << "\">" << text << "</str>\n";
        out << "</locale>\n";
        out.close();
        locale.load("locale.yml");
    }

    // A text as the device drew it: its bytes, the pen at its first glyph, and
    // the colour of the shared material.
    struct DrawnText {
        std::string text;
        float x = 0, y = 0;
        Color color;
    };
    // Every text drawn since the last reset, in drawing order.
    std::vector<DrawnText> drawnTexts() {
        std::vector<DrawnText> texts;
        for (const gpu::DrawRecord& d : gpu().draws) {
            if (d.primitive != gpu::Primitive::TriangleList || d.kind != gpu::DrawRecord::Memory) continue;
            DrawnText t;
            const size_t glyphs = d.vertices.size() / (6 * sizeof(FontVertex));
            for (size_t g = 0; g < glyphs; ++g) {
                FontVertex v;
                std::memcpy(&v, d.vertices.data() + g * 6 * sizeof(FontVertex), sizeof v);
                if (g == 0) t.x = v.x, t.y = v.y;
                t.text += static_cast<char>(static_cast<int>(v.u));
            }
            t.color = d.material.emissive;
            texts.push_back(t);
        }
        return texts;
    }

    support::TempFolder folder;
    XFont font{"game draw test"};
    YLocale locale;
    ScopedService<LocaleService, YLocale> localeInForce{locale};
    UIManager ui;
    ScopedService<ServiceSlot<UIManager>, UIManager> uiInForce{ui};
};
