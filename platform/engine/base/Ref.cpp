/*
 * Links every live Ref into one list for counting and frees objects when their count reaches zero.
 * An object starts with a count of 1; autorelease() hands that reference to the pool without
 * retaining, and drain() releases it. Counts and list are plain variables without locking.
 */
#include "engine/base/Ref.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/Log.h"

namespace eng {

Ref* Ref::s_liveHead = nullptr;
size_t Ref::s_liveCount = 0;

Ref::Ref() {
    _liveNext = s_liveHead;
    if (s_liveHead) s_liveHead->_livePrev = this;
    s_liveHead = this;
    ++s_liveCount;
}

Ref::~Ref() {
    // No previous object means this one is the head.
    if (_livePrev)
        _livePrev->_liveNext = _liveNext;
    else
        s_liveHead = _liveNext;
    if (_liveNext) _liveNext->_livePrev = _livePrev;
    --s_liveCount;
}

void Ref::retain() { ++_refCount; }

void Ref::release() {
    if (_refCount <= 0) {
        assertFailed("reference count should be greater than 0", __func__, __FILE__, __LINE__);
#if defined(ENG_DEBUG_ABORTS)
        std::abort();
#endif
        return;
    }
    if (--_refCount == 0) delete this;
}

Ref* Ref::autorelease() {
    // An object added twice is released twice, so each call needs a reference of its own to give
    // away.
    AutoreleasePool::instance().add(this);
    return this;
}

size_t Ref::liveObjectCount() { return s_liveCount; }

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool* pool = new AutoreleasePool();  // never destroyed: outlives every static
    return *pool;
}

void AutoreleasePool::drain() {
    std::vector<Ref*> objects;
    // Swapped out first because a release can run destructors that autorelease more objects, which
    // would otherwise grow the vector during the loop.
    objects.swap(_objects);
    for (Ref* r : objects) r->release();
}

bool AutoreleasePool::contains(const Ref* r) const {
    return std::find(_objects.begin(), _objects.end(), r) != _objects.end();
}

}  // namespace eng
