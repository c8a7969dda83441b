// One process-wide service reached through one accessor that a test can point at
// another instance: ServiceSlot<T>::get() is the instance set last, else the
// process's own default, and ScopedService puts one in force for a scope. The
// process's own instance is made on first use and never destroyed, so objects
// destroyed at exit can still reach it.
#pragma once

#include <cassert>

template <class T, class Default = T>
class ServiceSlot {
public:
    using Service = T;

    // The instance in force.
    static T& get() {
        T* instance = current();
        return instance ? *instance : fallback();
    }
    // Puts an instance in force; null restores the process's own.
    static void set(T* instance) { current() = instance; }
    // The instance set by set(), or null while the process's own is in force.
    static T* replacement() { return current(); }

private:
    static T*& current() {
        static T* instance = nullptr;
        return instance;
    }
    static T& fallback() {
        static T* instance = new Default;
        return *instance;
    }
};

// A service that exists only while an instance is in force (the display device
// while a window has one, the application while it runs): get() is null otherwise.
template <class T>
class OptionalServiceSlot {
public:
    using Service = T;

    // The instance in force, or null.
    static T* get() { return current(); }
    // Puts an instance in force; null leaves none.
    static void set(T* instance) { current() = instance; }
    static T* replacement() { return current(); }

private:
    static T*& current() {
        static T* instance = nullptr;
        return instance;
    }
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
