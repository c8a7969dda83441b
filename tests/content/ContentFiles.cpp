/*
 * Gives the content tests their file access. It builds game-folder paths from names written with
 * either slash, and reads whole files, returning nothing when a file cannot be opened. It also
 * lists folders recursively in sorted order, decodes pictures with stb_image forced to RGBA, and
 * finds one attribute of a tag by plain text search.
 */
#include "ContentFiles.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

namespace content {

const std::vector<Tool>& tools() {
    // Built once, on the first call, from the generated include; later calls return the same list.
    static const std::vector<Tool> list = {
#include "ContentTools.inc"
    };
    return list;
}

std::filesystem::path gameDir() { return TESSARA_GAME_DIR; }

std::filesystem::path gamePath(const std::string& relative) {
    std::string p = relative;
    // The game names files with backslashes, as in "textures\\tile.jpg"; turning them into '/'
    // lets std::filesystem join them on any platform.
    std::replace(p.begin(), p.end(), '\\', '/');
    return gameDir() / p;
}

std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector, which callers treat as missing.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> listFiles(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    if (!std::filesystem::exists(folder)) return out;
    // Paths are made relative to the folder with '/' separators so they can be joined onto another
    // root; sorting makes the order stable across platforms.
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), folder).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

Picture decode(const std::filesystem::path& path) {
    Picture p;
    // Requesting 4 components makes rgba four bytes per pixel for every file, while channels still
    // receives the count the file stores.
    unsigned char* data = stbi_load(path.string().c_str(), &p.width, &p.height, &p.channels, 4);
    if (!data) return {};
    p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
    stbi_image_free(data);
    return p;
}

std::string attribute(const std::string& text, const std::string& tag, const std::string& name) {
    size_t start = text.find(tag);
    if (start == std::string::npos) return "";
    size_t end = text.find('>', start);
    std::string element = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t at = element.find(" " + name + "=\"");
    if (at == std::string::npos) return "";
    // Skips the space, name, '=' and quote: for name "width" the value begins 8 characters past
    // the match.
    at += name.size() + 3;
    return element.substr(at, element.find('"', at) - at);
}

}  // namespace content
