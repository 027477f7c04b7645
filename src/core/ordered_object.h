#pragma once
// The member storage of every Json object.
//
// Members keep the order in which they were read or added, so a value is written back exactly as it
// came and the backend's field order survives a round trip. Small objects, nearly all of them, are
// searched by walking their members. From kIndexedFrom members on, a hash index over the keys is kept
// beside them, so that reading or building an object of many thousand members takes linear rather than
// quadratic time (an exchange's asset or balance map can be that wide).
//
// Apart from speed it behaves as nlohmann::ordered_map, the library's own order-keeping object, which
// it replaces: emplace and insert keep the value already present under a key; operator[] hands out the
// present member, so a name repeated in a text keeps its first place and takes the last value; erasing
// keeps the order of the rest; equality and ordering compare the members in their order. Keys are
// texts (anything that reads as a std::string_view); the third parameter is the library's comparator
// slot, unused here as there.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// The hash of the wide objects' index. Member names come from outside (an exchange's asset map, any
// answer), and with a hash anyone can compute, names can be picked that all land on one slot, which
// turns every lookup into a walk over the lot (a few hundred kilobytes of answer then take seconds).
// So the hash is keyed by a random seed drawn once per process.
namespace ObjectIndexHash {
// The seed: random, the same for the whole life of the process.
std::uint64_t seed() noexcept;
// 32 bits of the seeded hash of key.
std::uint32_t of(std::string_view key) noexcept;
} // namespace ObjectIndexHash

template<class Key, class T, class IgnoredLess = std::less<Key>,
         class Allocator = std::allocator<std::pair<const Key, T>>>
class OrderedObject
{
    static_assert(std::is_convertible_v<const Key &, std::string_view>, "object keys are texts");

    // A key of another type than Key that can be looked up without building a Key (a literal, a view).
    template<class K>
    static constexpr bool kForeignKey =
        !std::is_same_v<std::remove_cvref_t<K>, Key> && std::is_convertible_v<const K &, std::string_view>;

public:
    using key_type = Key;
    using mapped_type = T;
    using value_type = std::pair<const Key, T>;
    using allocator_type = Allocator;
    using Container = std::vector<value_type, Allocator>;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using reverse_iterator = typename Container::reverse_iterator;
    using const_reverse_iterator = typename Container::const_reverse_iterator;
    using size_type = typename Container::size_type;
    using difference_type = typename Container::difference_type;
    using reference = value_type &;
    using const_reference = const value_type &;
    // Keys are only ever compared for equality; transparent, so other texts are looked up as they are.
    using key_compare = std::equal_to<>;

    // Below this many members a walk over the keys beats hashing the one looked for.
    static constexpr size_type kIndexedFrom = 32;

    OrderedObject() = default;
    explicit OrderedObject(const Allocator &alloc) : items_(alloc), slots_(SlotAllocator(alloc)) {}
    template<class It>
    OrderedObject(It first, It last, const Allocator &alloc = Allocator())
        : items_(first, last, alloc), slots_(SlotAllocator(alloc))
    {
        reindex();
    }
    OrderedObject(std::initializer_list<value_type> init, const Allocator &alloc = Allocator())
        : items_(init, alloc), slots_(SlotAllocator(alloc))
    {
        reindex();
    }

    // ---- the members, in order ----

    iterator begin() noexcept { return items_.begin(); }
    const_iterator begin() const noexcept { return items_.begin(); }
    const_iterator cbegin() const noexcept { return items_.cbegin(); }
    iterator end() noexcept { return items_.end(); }
    const_iterator end() const noexcept { return items_.end(); }
    const_iterator cend() const noexcept { return items_.cend(); }
    reverse_iterator rbegin() noexcept { return items_.rbegin(); }
    const_reverse_iterator rbegin() const noexcept { return items_.rbegin(); }
    reverse_iterator rend() noexcept { return items_.rend(); }
    const_reverse_iterator rend() const noexcept { return items_.rend(); }

    bool empty() const noexcept { return items_.empty(); }
    size_type size() const noexcept { return items_.size(); }
    size_type max_size() const noexcept { return items_.max_size(); }
    size_type capacity() const noexcept { return items_.capacity(); }
    void reserve(size_type n)
    {
        if (n > items_.capacity())
            regrow(n);
    }
    allocator_type get_allocator() const { return items_.get_allocator(); }

    void clear() noexcept
    {
        items_.clear();
        slots_.clear();
    }

    void swap(OrderedObject &other) noexcept
    {
        items_.swap(other.items_);
        slots_.swap(other.slots_);
    }
    friend void swap(OrderedObject &a, OrderedObject &b) noexcept { a.swap(b); }

    // ---- lookup ----

    iterator find(const key_type &key) { return iteratorAt(position(key)); }
    const_iterator find(const key_type &key) const { return iteratorAt(position(key)); }
    template<class K>
        requires kForeignKey<K>
    iterator find(K &&key)
    {
        return iteratorAt(position(key));
    }
    template<class K>
        requires kForeignKey<K>
    const_iterator find(K &&key) const
    {
        return iteratorAt(position(key));
    }

    size_type count(const key_type &key) const { return position(key) == npos ? 0 : 1; }
    template<class K>
        requires kForeignKey<K>
    size_type count(K &&key) const
    {
        return position(key) == npos ? 0 : 1;
    }

    T &at(const key_type &key) { return existing(position(key)); }
    const T &at(const key_type &key) const { return existing(position(key)); }
    template<class K>
        requires kForeignKey<K>
    T &at(K &&key)
    {
        return existing(position(key));
    }
    template<class K>
        requires kForeignKey<K>
    const T &at(K &&key) const
    {
        return existing(position(key));
    }

    // ---- adding: a present key keeps its place and (except through operator[]) its value ----

    std::pair<iterator, bool> emplace(const key_type &key, T &&t) { return add(key, std::move(t)); }
    std::pair<iterator, bool> emplace(key_type &&key, T &&t) { return add(std::move(key), std::move(t)); }
    template<class K>
        requires kForeignKey<K>
    std::pair<iterator, bool> emplace(K &&key, T &&t)
    {
        return add(std::forward<K>(key), std::move(t));
    }

    T &operator[](const key_type &key) { return emplace(key, T{}).first->second; }
    T &operator[](key_type &&key) { return emplace(std::move(key), T{}).first->second; }
    template<class K>
        requires kForeignKey<K>
    T &operator[](K &&key)
    {
        return emplace(std::forward<K>(key), T{}).first->second;
    }
    const T &operator[](const key_type &key) const { return at(key); }
    template<class K>
        requires kForeignKey<K>
    const T &operator[](K &&key) const
    {
        return at(key);
    }

    std::pair<iterator, bool> insert(value_type &&value) { return add(value.first, std::move(value.second)); }
    std::pair<iterator, bool> insert(const value_type &value) { return add(value.first, value.second); }
    template<class InputIt>
        requires std::is_convertible_v<typename std::iterator_traits<InputIt>::iterator_category,
                                       std::input_iterator_tag>
    void insert(InputIt first, InputIt last)
    {
        for (; first != last; ++first)
            insert(*first);
    }

    // ---- removing: the rest keeps its order ----

    size_type erase(const key_type &key) { return eraseAt(position(key)); }
    template<class K>
        requires kForeignKey<K>
    size_type erase(K &&key)
    {
        return eraseAt(position(key));
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    iterator erase(iterator first, iterator last)
    {
        if (first == last)
            return first;
        const difference_type removed = std::distance(first, last);
        const difference_type offset = std::distance(items_.begin(), first);
        // The keys are const, so later members cannot be moved down by assignment: each one is
        // rebuilt in the place of the one removed before it (key copied, value moved), and the tail
        // is dropped.
        for (auto it = first; std::next(it, removed) != items_.end(); ++it) {
            value_type &later = *std::next(it, removed);
            it->~value_type();
            new (&*it) value_type(later.first, std::move(later.second));
        }
        items_.resize(items_.size() - size_type(removed));
        // Every later member changed its position. Erasing is rare (edits, merge patches), so the index
        // is simply built again.
        try {
            reindex();
        } catch (...) {
            // reindex leaves no index behind when it fails: lookups walk the members, still correct.
        }
        return items_.begin() + offset;
    }

    // ---- comparison: members in order, as the library's ordered object ----

    friend bool operator==(const OrderedObject &a, const OrderedObject &b) { return a.items_ == b.items_; }
    friend auto operator<=>(const OrderedObject &a, const OrderedObject &b) { return a.items_ <=> b.items_; }

private:
    // One slot of the open-addressing index: the member's position + 1 (0: free) and 32 bits of its
    // key's hash, so that a probe rarely reads a key and growing never hashes one again.
    struct Slot
    {
        std::uint32_t position = 0;
        std::uint32_t hash = 0;
    };
    using SlotAllocator = typename std::allocator_traits<Allocator>::template rebind_alloc<Slot>;

    static constexpr size_type npos = std::numeric_limits<size_type>::max();
    // Positions are stored in 32 bits; an object beyond that is walked (it would not fit in memory).
    static constexpr size_type kMaxIndexed = std::numeric_limits<std::uint32_t>::max() - 1;
    static constexpr std::size_t kMinSlots = 64;
    // Room for this many members once the first one arrives: most objects of an answer have a handful
    // or more, and each growth step copies the keys.
    static constexpr size_type kFirstCapacity = 4;

    static std::uint32_t hashOf(std::string_view key) noexcept { return ObjectIndexHash::of(key); }

    static std::string_view textOf(const Key &key) { return std::string_view(key); }

    // Where key is among the members, or npos. When the index is in use, hash receives the key's hash.
    size_type locate(std::string_view key, std::uint32_t &hash) const
    {
        if (slots_.empty()) {
            for (size_type i = 0; i < items_.size(); ++i) {
                if (textOf(items_[i].first) == key)
                    return i;
            }
            return npos;
        }
        hash = hashOf(key);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
            const Slot &slot = slots_[s];
            if (slot.position == 0)
                return npos;
            if (slot.hash == hash && textOf(items_[slot.position - 1].first) == key)
                return slot.position - 1;
        }
    }

    template<class K>
    size_type position(const K &key) const
    {
        std::uint32_t hash = 0;
        return locate(std::string_view(key), hash);
    }

    iterator iteratorAt(size_type i) { return i == npos ? items_.end() : items_.begin() + difference_type(i); }
    const_iterator iteratorAt(size_type i) const
    {
        return i == npos ? items_.end() : items_.begin() + difference_type(i);
    }

    T &existing(size_type i)
    {
        if (i == npos)
            throw std::out_of_range("key not found");
        return items_[i].second;
    }
    const T &existing(size_type i) const
    {
        if (i == npos)
            throw std::out_of_range("key not found");
        return items_[i].second;
    }

    template<class K, class V>
    std::pair<iterator, bool> add(K &&key, V &&value)
    {
        std::uint32_t hash = 0;
        const size_type present = locate(std::string_view(key), hash);
        if (present != npos)
            return {items_.begin() + difference_type(present), false};
        if (items_.size() == items_.capacity())
            regrow(std::max<size_type>(2 * items_.capacity(), kFirstCapacity), std::forward<K>(key),
                   std::forward<V>(value));
        else
            items_.emplace_back(std::forward<K>(key), std::forward<V>(value));
        indexLast(hash);
        return {std::prev(items_.end()), true};
    }

    // Moves the members into storage for `capacity` of them, and appends the member made of `added`
    // when given. A std::vector would copy each member across, value and all (a pair with a const key
    // cannot be moved without a throwing copy of the key), so every nested object or list would be
    // copied again whenever its parent grows. Here the keys are copied and the new member is built
    // first, and only then are the values moved, which cannot fail: when anything throws, the object
    // is as it was. Building the new member before anything moves also keeps a value that lives in
    // this very object (emplace(key, std::move(member))) intact.
    template<class... Added>
    void regrow(size_type capacity, Added &&...added)
    {
        if constexpr (std::is_default_constructible_v<T> && std::is_nothrow_move_assignable_v<T>) {
            Container bigger(items_.get_allocator());
            bigger.reserve(capacity);
            for (const value_type &item : items_)
                bigger.emplace_back(std::piecewise_construct, std::forward_as_tuple(item.first),
                                    std::forward_as_tuple());
            if constexpr (sizeof...(Added) > 0)
                bigger.emplace_back(std::forward<Added>(added)...);
            for (size_type i = 0; i < items_.size(); ++i)
                bigger[i].second = std::move(items_[i].second);
            items_.swap(bigger);
        } else {
            if constexpr (sizeof...(Added) > 0)
                items_.emplace_back(std::forward<Added>(added)...);
            else
                items_.reserve(capacity);
        }
    }

    size_type eraseAt(size_type i)
    {
        if (i == npos)
            return 0;
        erase(items_.begin() + difference_type(i));
        return 1;
    }

    static void place(std::vector<Slot, SlotAllocator> &table, Slot slot)
    {
        const std::size_t mask = table.size() - 1;
        std::size_t s = slot.hash & mask;
        while (table[s].position != 0)
            s = (s + 1) & mask;
        table[s] = slot;
    }

    // Files the member just appended (whose key hashed to hash, when the index was in use).
    void indexLast(std::uint32_t hash)
    {
        try {
            if (slots_.empty()) {
                if (items_.size() >= kIndexedFrom)
                    reindex();
                return;
            }
            if (items_.size() > kMaxIndexed) {
                slots_.clear();
                return;
            }
            // At most half the slots in use keeps probe runs short.
            if (2 * items_.size() > slots_.size()) {
                std::vector<Slot, SlotAllocator> bigger(2 * slots_.size(), Slot{}, slots_.get_allocator());
                for (const Slot &slot : slots_) {
                    if (slot.position != 0)
                        place(bigger, slot);
                }
                slots_.swap(bigger);
            }
            place(slots_, Slot{std::uint32_t(items_.size()), hash});
        } catch (...) {
            // No memory for the index: walking the members stays correct, and a later addition retries.
            slots_.clear();
        }
    }

    // Builds the index from the keys, or leaves none for a small object. A key present twice (only a
    // constructor from a range can do that) is filed once, at its first position, which is what a
    // walk would find. Leaves no index behind when it throws.
    void reindex()
    {
        slots_.clear();
        if (items_.size() < kIndexedFrom || items_.size() > kMaxIndexed)
            return;
        std::size_t count = kMinSlots;
        while (count < 2 * items_.size())
            count *= 2;
        std::vector<Slot, SlotAllocator> table(count, Slot{}, slots_.get_allocator());
        const std::size_t mask = count - 1;
        for (size_type i = 0; i < items_.size(); ++i) {
            const std::string_view key = textOf(items_[i].first);
            const std::uint32_t hash = hashOf(key);
            std::size_t s = hash & mask;
            bool filed = false;
            for (; table[s].position != 0; s = (s + 1) & mask) {
                const Slot &slot = table[s];
                if (slot.hash == hash && textOf(items_[slot.position - 1].first) == key) {
                    filed = true;
                    break;
                }
            }
            if (!filed)
                table[s] = Slot{std::uint32_t(i + 1), hash};
        }
        slots_.swap(table);
    }

    Container items_;
    // Empty, or every member filed; a power of two in size.
    std::vector<Slot, SlotAllocator> slots_;
};
