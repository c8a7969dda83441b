/*
 * Ties the board, its scene, the heap view and the effects together, and feeds them from the
 * global configuration. The heap and the scene take the same rendering switches. A frame is
 * updateOnBoard followed by drawOnBoard.
 */
#include "game/GameTable.h"

#include "core/Random.h"
#include "game/Catalogues.h"
#include "markup/Init.h"
#include "shell/Log.h"

GameTable::GameTable() : hooks_(effects_), board_(gRandom(), &hooks_), scene_(board_, gRandom()) {}

void GameTable::loadLayout() {
    const std::string path = gInit().layoutPath();
    if (!board_.loadLayout(path, 0)) gLog().printf("The layout %s could not be read.\n", path.c_str());
}

void GameTable::loadFaces() {
    loadTileset(gInit(), gTilesetLoader(), faces_);
    // The heap is handed faces_ after every rebuild, here and in takeOverTileset.
    heap_.setFaces(&faces_);
}

void GameTable::takeOverTileset(UILayout* newGame) {
    ::takeOverTileset(gInit(), newGame, gTilesetLoader(), faces_);
    heap_.setFaces(&faces_);
}

void GameTable::takeSwitches() {
    RenderSwitches switches;
    switches.shadow = gInit().shadow;
    switches.bumpmap = gInit().bumpmap;
    switches.mipmap = gInit().mipmap;
    switches.autorotate = gInit().autorotate;
    switches.lightning = gInit().lightning;
    heap_.setSwitches(switches);
    scene_.setSwitches(switches);
}

void GameTable::setView(const Mat4& rotation, float zoom) {
    scene_.setView(rotation, zoom);
    // The listener is placed only after the scene has its new view, so it follows that view.
    placeSoundListener(scene_);
}

void GameTable::pick(const Vec3& ray) { scene_.pick(Vec3(), ray); }

void GameTable::updateOnBoard(float step) {
    effects_.update(step, true, [this](float s) { scene_.update(s); });
}

void GameTable::drawOnBoard(XDevice& device) {
    heap_.render(device, scene_);
    effects_.draw(true, scene_.world());
}
