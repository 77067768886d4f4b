// Intrusive reference counting with a per-frame autorelease pool.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Frees the object at the last release. Releasing a dead count logs an assertion.
    void release();
    // Hands one reference to the current autorelease pool, dropped at the end of the frame.
    Ref* autorelease();
    int getReferenceCount() const { return _refCount; }
    int refCount() const { return _refCount; }

    // Live objects, for tests: total, and per dynamic type (counted by walking the live list).
    static size_t liveObjectCount();
    template <class T>
    static size_t liveCountOf();

protected:
    Ref();

private:
    template <class T>
    friend size_t liveCountOfImpl();
    int _refCount = 1;
    Ref* _livePrev = nullptr;
    Ref* _liveNext = nullptr;
    static Ref* s_liveHead;
    static size_t s_liveCount;
};

template <class T>
size_t Ref::liveCountOf() {
    size_t n = 0;
    for (Ref* r = s_liveHead; r; r = r->_liveNext)
        if (dynamic_cast<T*>(r)) ++n;
    return n;
}

// One pool; drained by the director at the end of each frame.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* r) { _objects.push_back(r); }
    // Releases every object added so far (objects added during the drain go in the next drain).
    void drain();
    size_t size() const { return _objects.size(); }
    bool contains(const Ref* r) const;

private:
    std::vector<Ref*> _objects;
};

// Two-phase creation: new, then init(args...). A failed init deletes the object and gives null;
// success autoreleases it.
template <class T, class... Args>
T* createAndInit(Args&&... args) {
    T* obj = new T();
    if (obj->init(std::forward<Args>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

// Strong pointer that retains what it holds.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) {  // NOLINT: implicit on purpose
        if (_p) _p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() { reset(); }
    RefPtr& operator=(const RefPtr& o) {
        if (o._p) o._p->retain();
        reset();
        _p = o._p;
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            reset();
            _p = o._p;
            o._p = nullptr;
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        if (p) p->retain();
        reset();
        _p = p;
        return *this;
    }
    void reset() {
        if (_p) {
            T* p = _p;
            _p = nullptr;
            p->release();
        }
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const RefPtr& o) const { return _p == o._p; }
    bool operator==(const T* p) const { return _p == p; }

private:
    T* _p = nullptr;
};

// Vector that retains its elements.
template <class T>
class RefVector {
public:
    RefVector() = default;
    RefVector(const RefVector& o) : _v(o._v) {
        for (T* p : _v) p->retain();
    }
    RefVector& operator=(const RefVector& o) {
        if (this == &o) return *this;
        for (T* p : o._v) p->retain();
        clear();
        _v = o._v;
        return *this;
    }
    ~RefVector() { clear(); }
    void pushBack(T* p) {
        if (!p) return;
        p->retain();
        _v.push_back(p);
    }
    void push_back(T* p) { pushBack(p); }
    void insert(size_t i, T* p) {
        if (!p) return;
        p->retain();
        _v.insert(_v.begin() + static_cast<std::ptrdiff_t>(i), p);
    }
    void erase(size_t i) {
        T* p = _v[i];
        _v.erase(_v.begin() + static_cast<std::ptrdiff_t>(i));
        p->release();
    }
    bool eraseObject(T* p) {
        for (size_t i = 0; i < _v.size(); ++i)
            if (_v[i] == p) {
                erase(i);
                return true;
            }
        return false;
    }
    void clear() {
        std::vector<T*> old;
        old.swap(_v);
        for (T* p : old) p->release();
    }
    bool contains(const T* p) const {
        for (T* q : _v)
            if (q == p) return true;
        return false;
    }
    T* at(size_t i) const { return _v[i]; }
    T* operator[](size_t i) const { return _v[i]; }
    size_t size() const { return _v.size(); }
    bool empty() const { return _v.empty(); }
    T* back() const { return _v.back(); }
    T* front() const { return _v.front(); }
    typename std::vector<T*>::const_iterator begin() const { return _v.begin(); }
    typename std::vector<T*>::const_iterator end() const { return _v.end(); }
    const std::vector<T*>& raw() const { return _v; }

private:
    std::vector<T*> _v;
};

// Ordered map that retains its values.
template <class K, class T>
class RefMap {
public:
    RefMap() = default;
    RefMap(const RefMap&) = delete;
    RefMap& operator=(const RefMap&) = delete;
    ~RefMap() { clear(); }
    void insert(const K& k, T* p) {
        if (!p) return;
        p->retain();
        auto it = _m.find(k);
        if (it != _m.end()) {
            T* old = it->second;
            it->second = p;
            old->release();
        } else {
            _m.emplace(k, p);
        }
    }
    T* at(const K& k) const {
        auto it = _m.find(k);
        return it == _m.end() ? nullptr : it->second;
    }
    bool erase(const K& k) {
        auto it = _m.find(k);
        if (it == _m.end()) return false;
        T* p = it->second;
        _m.erase(it);
        p->release();
        return true;
    }
    void clear() {
        std::map<K, T*> old;
        old.swap(_m);
        for (auto& kv : old) kv.second->release();
    }
    size_t size() const { return _m.size(); }
    bool empty() const { return _m.empty(); }
    std::vector<K> keys() const {
        std::vector<K> k;
        for (auto& kv : _m) k.push_back(kv.first);
        return k;
    }
    typename std::map<K, T*>::const_iterator begin() const { return _m.begin(); }
    typename std::map<K, T*>::const_iterator end() const { return _m.end(); }

private:
    std::map<K, T*> _m;
};

}  // namespace eng
