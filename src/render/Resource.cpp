/*
 * Keeps the registry of device-bound objects. Each XResource adds itself on construction and
 * removes itself on destruction, and the bulk calls visit the listed resources in construction
 * order: all of them, or the volatile ones around a device reset.
 */
#include "render/Resource.h"

#include <algorithm>
#include <vector>

// Never destroyed: resources that live in other process-wide objects (the
// fonts' textures) leave it during exit, in any order.

XResource::XResource() { gResources().add(this); }

XResource::~XResource() { gResources().remove(this); }

template <typename F>
void ResourceRegistry::each(F f) {
    std::vector<XResource*> snapshot(resources_.begin(), resources_.end());
    for (XResource* resource : snapshot)
        if (contains(resource)) f(resource);
}

void ResourceRegistry::loadAll() {
    each([](XResource* r) { r->Load(); });
}

void ResourceRegistry::unloadAll() {
    each([](XResource* r) { r->Unload(); });
}

void ResourceRegistry::unloadVolatile() {
    each([](XResource* r) {
        if (r->IsVolatile()) r->Unload();
    });
}

void ResourceRegistry::loadVolatile() {
    each([](XResource* r) {
        if (r->IsVolatile()) r->Load();
    });
}

bool ResourceRegistry::contains(const XResource* resource) const {
    return std::find(resources_.begin(), resources_.end(), resource) != resources_.end();
}
