// One process-wide service reached through one accessor that a test can point at
// another instance: ServiceSlot<T>::get() is the instance set last, else the
// process's own default, and ScopedService puts one in force for a scope. The
// process's own instance is made on first use and never destroyed, so objects
// destroyed at exit can still reach it.
#pragma once

#include <cassert>

// Where a slot keeps the instance put in force (null: none); Slot, the slot
// itself, gives every slot a place of its own.
template <class T, class Slot>
class SlotInstance {
public:
    using Service = T;

    // Puts an instance in force; null takes it out again.
    static void set(T* instance) { current() = instance; }
    // The instance set by set(), or null.
    static T* replacement() { return current(); }

protected:
    static T*& current() {
        static T* instance = nullptr;
        return instance;
    }
};

template <class T, class Default = T>
class ServiceSlot : public SlotInstance<T, ServiceSlot<T, Default>> {
public:
    // The instance in force: the one set last, else the process's own.
    static T& get() {
        T* instance = ServiceSlot::current();
        return instance ? *instance : fallback();
    }

private:
    static T& fallback() {
        static T* instance = new Default;
        return *instance;
    }
};

// A service that exists only while an instance is in force (the display device
// while a window has one, the application while it runs): get() is null otherwise.
template <class T>
class OptionalServiceSlot : public SlotInstance<T, OptionalServiceSlot<T>> {
public:
    // The instance in force, or null.
    static T* get() { return OptionalServiceSlot::current(); }
};

// Puts an instance of a service in force until the end of the scope, then restores
// whichever was in force before.
template <class Slot, class T = typename Slot::Service>
class ScopedService {
public:
    explicit ScopedService(T& instance) : previous_(Slot::replacement()) { Slot::set(&instance); }
    ~ScopedService() { Slot::set(previous_); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    T* previous_;
};
