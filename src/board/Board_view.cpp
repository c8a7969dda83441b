// The heap in the 3D view: its world transform, which faces each tile turns
// to the viewer, and the tile under the pointer.
#include <cmath>

#include "board/Board.h"

void Board::setView(const Mat4& rotation, float zoom) {
    Mat4 r = rotation;
    for (int i = 0; i < 3; ++i) r.m[3][i] *= radius_;
    // Centre the heap on the origin, turn it, and push it in front of the camera.
    world_ = Mat4::translation(-centre_) * r * Mat4::translation(0, 0, zoom * radius_);
    worldInverse_ = world_.inverse();
    refreshAllFacing();
    outlineDirty_ = true;
}

void Board::refreshFacing(BoardTile& tile) {
    tile.world = Mat4::translation(tile.position) * world_;
    // The camera sits at the origin of world space; bring it into the tile's frame.
    const Vec3 eye = worldInverse_.transformPoint(Vec3()) - tile.position;
    tile.visibleFree = false;
    for (int k = 0; k < kFaceCount; ++k) {
        tile.facing[k] = dot(faceVector(k), eye) - 1.0f > 0;
        if (tile.facing[k] && tile.open[k]) tile.visibleFree = true;
    }
    if (tile.visibleFree) tile.eyeDistance = length(eye);
}

void Board::refreshAllFacing() {
    for (BoardTile& tile : tiles_)
        if (!tile.removed) refreshFacing(tile);
}

void Board::pick(const Vec3& origin, const Vec3& direction) {
    hover_ = -1;
    float best = 10000.0f;
    const Vec3 boardOrigin = worldInverse_.transformPoint(origin);
    const Vec3 boardDirection = worldInverse_.transformVector(direction);
    for (int t = 0; t < tileCount(); ++t) {
        const BoardTile& tile = tiles_[t];
        if (tile.removed) continue;
        const Vec3 o = boardOrigin - tile.position;
        for (int k = 0; k < kFaceCount; ++k) {
            const Vec3 n = faceVector(k);
            const float along = dot(boardDirection, n);
            if (along >= -0.01f) continue;  // faces met from the front only
            const float distance = (1.0f - dot(o, n)) / along;
            if (distance < 0 || distance >= best) continue;
            const Vec3 hit = o + boardDirection * distance;
            if (std::fabs(hit.x) > 1.02f || std::fabs(hit.y) > 1.02f || std::fabs(hit.z) > 1.02f) continue;
            // The nearest face decides: a tile that cannot be taken, or the
            // selected one, hides whatever lies behind it.
            best = distance;
            hover_ = (t != selected_ && takeable(t)) ? t : -1;
        }
    }
}
