// The singleton template: SingleTon<T>::getInstance() makes the one T with new on first use. The
// instance is never destroyed by static destructors (so nothing it holds dies in an unknown order
// at exit); a test reset (ResetRegistry::resetAll) deletes it, and the next call makes a new one.
//
// A class that keeps its constructor private names the template a friend:
//     class Store : public SingleTon<Store> { friend class SingleTon<Store>; Store(); ... };
#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>

#include "engine/base/ResetRegistry.h"

template <class T>
class SingleTon {
public:
    static T* getInstance() {
        if (!s_instance) {
            s_instance = new T();
            eng::ResetRegistry::add(registryName(), [] { SingleTon<T>::destroyInstance(); });
        }
        return s_instance;
    }
    // The instance, or null when none is made (makes nothing).
    static T* peekInstance() { return s_instance; }
    static bool hasInstance() { return s_instance != nullptr; }
    // Deletes the instance; the next getInstance() makes a new one.
    static void destroyInstance() {
        T* old = s_instance;
        s_instance = nullptr;
        eng::ResetRegistry::remove(registryName());
        delete old;
    }

    virtual ~SingleTon() = default;
    SingleTon(const SingleTon&) = delete;
    SingleTon& operator=(const SingleTon&) = delete;

protected:
    SingleTon() = default;

private:
    // The type's name and the address of its slot: unique even for same-named types of different
    // files.
    static std::string registryName() {
        return std::string("SingleTon<") + typeid(T).name() + "@" +
               std::to_string(reinterpret_cast<std::uintptr_t>(&s_instance)) + ">";
    }
    static inline T* s_instance = nullptr;
};
