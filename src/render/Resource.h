// Device-bound objects (textures, surfaces, vertex and index buffers) derive
// from XResource. Each registers itself in the one ResourceRegistry when it is
// constructed, so the program can create and drop every device object at once:
// at start, at exit, around a display change or a device reset.
#pragma once

#include <list>

#include "core/Service.h"

class XResource {
public:
    XResource();
    virtual ~XResource();
    XResource(const XResource&) = delete;
    XResource& operator=(const XResource&) = delete;

    // Creates the device objects (reads the file); does nothing without a device.
    virtual void Load() = 0;
    // Releases the device objects and keeps what is needed to load again.
    virtual void Unload() = 0;
    // True when the device objects must be released before a device reset.
    virtual bool IsVolatile() { return false; }
};

// The registry does not own its resources; it lists them in construction order.
class ResourceRegistry {
public:
    void add(XResource* resource) { resources_.push_back(resource); }
    // Removes every entry equal to resource.
    void remove(XResource* resource) { resources_.remove(resource); }

    void loadAll();
    void unloadAll();
    // Around a device reset: the volatile ones only.
    void unloadVolatile();
    void loadVolatile();

    int count() const { return static_cast<int>(resources_.size()); }
    bool contains(const XResource* resource) const;

private:
    // Walks a copy, so a resource that creates or destroys others while it
    // loads never invalidates the walk.
    template <typename F>
    void each(F f);

    std::list<XResource*> resources_;
};

// The process-wide registry; a test puts another in force through ResourceService.
using ResourceService = ServiceSlot<ResourceRegistry>;
inline ResourceRegistry& gResources() { return ResourceService::get(); }
