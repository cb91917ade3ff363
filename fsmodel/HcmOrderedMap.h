#pragma once
// A map from a 32-bit number to a value that keeps the order of insertion, holds each number once
// and finds a number by hashing. The fields of records and the entries of a pack live in one.
// Records made from one field table share their key index until one of them changes its keys.
#include <QHash>
#include <QList>
#include <memory>
#include <vector>

template <class T> class HcmOrderedMap {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    qsizetype size() const { return qsizetype(values_.size()); }
    bool isEmpty() const { return values_.empty(); }

    // Position of the number in map order, or -1.
    qsizetype indexOf(int key) const {
        if (!keys_)
            return -1;
        // Numbers that equal their position (field numbers 0..56, entries right after reading)
        // need no hashing.
        if (key >= 0 && key < size() && keys_->order[size_t(key)] == key)
            return key;
        auto it = keys_->pos.constFind(key);
        return it == keys_->pos.cend() ? -1 : *it;
    }
    bool contains(int key) const { return indexOf(key) >= 0; }

    int keyAt(qsizetype pos) const { return keys_->order[size_t(pos)]; }
    T& valueAt(qsizetype pos) { return values_[size_t(pos)]; }
    const T& valueAt(qsizetype pos) const { return values_[size_t(pos)]; }

    T* find(int key) {
        qsizetype i = indexOf(key);
        return i < 0 ? nullptr : &values_[size_t(i)];
    }
    const T* find(int key) const {
        qsizetype i = indexOf(key);
        return i < 0 ? nullptr : &values_[size_t(i)];
    }

    // Appends under a new number; a number already held keeps its place and gets the value.
    // References into the map may move when it grows.
    T& insert(int key, T value) {
        qsizetype i = indexOf(key);
        if (i >= 0) {
            values_[size_t(i)] = std::move(value);
            return values_[size_t(i)];
        }
        Keys& k = MutableKeys();
        k.pos.insert(key, qsizetype(k.order.size()));
        k.order.push_back(key);
        values_.push_back(std::move(value));
        return values_.back();
    }

    // The others keep their numbers and their order.
    bool remove(int key) {
        qsizetype i = indexOf(key);
        if (i < 0)
            return false;
        Keys& k = MutableKeys();
        k.order.erase(k.order.begin() + i);
        values_.erase(values_.begin() + i);
        k.pos.remove(key);
        for (size_t p = size_t(i); p < k.order.size(); p++)
            k.pos[k.order[p]] = qsizetype(p);
        return true;
    }

    void clear() {
        keys_.reset();
        values_.clear();
    }
    void reserve(qsizetype n) { values_.reserve(size_t(n)); }

    QList<int> keys() const {
        return keys_ ? QList<int>(keys_->order.begin(), keys_->order.end()) : QList<int>();
    }

    iterator begin() { return values_.begin(); }
    iterator end() { return values_.end(); }
    const_iterator begin() const { return values_.begin(); }
    const_iterator end() const { return values_.end(); }

private:
    struct Keys {
        std::vector<int> order;
        QHash<int, qsizetype> pos;
    };

    Keys& MutableKeys() {
        if (!keys_)
            keys_ = std::make_shared<Keys>();
        else if (keys_.use_count() > 1)
            keys_ = std::make_shared<Keys>(*keys_);
        return *keys_;
    }

    std::shared_ptr<Keys> keys_;
    std::vector<T> values_;
};
