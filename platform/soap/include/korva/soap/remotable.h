// The base of every data contract. Each element of a contract is an optional element: a value
// and a flag telling whether it was specified; only specified elements travel in a message.
// Object and array elements own what they hold.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <QString>

#include "korva/soap/xs_date_time.h"

namespace korva::soap {

class ElementWriter;
class ElementReader;
class ElementRef;
using Elements = std::vector<ElementRef>;

class Remotable {
  public:
    Remotable();
    Remotable(const Remotable&) = delete;
    Remotable& operator=(const Remotable&) = delete;
    virtual ~Remotable();

    // The contract's elements in contract order, bound to this object's storage.
    virtual Elements elements() = 0;

    // Data-contract objects alive in the process; shows whether an owner freed what it held.
    static std::size_t liveInstances();
};

// Storage of one optional element: its value and whether it was specified.
template <class T>
class Element {
  public:
    const T& value() const { return value_; }
    bool specified() const { return specified_; }
    void set(T value) {
        value_ = std::move(value);
        specified_ = true;
    }

  private:
    T value_{};
    bool specified_ = false;
};

// A dynamic array of owned contract objects; a contract's array type derives from it.
template <class Item>
class RemotableArray {
  public:
    using ItemType = Item;

    RemotableArray() = default;
    RemotableArray(RemotableArray&&) noexcept = default;
    RemotableArray& operator=(RemotableArray&&) noexcept = default;
    ~RemotableArray() {
        // Each slot is emptied before its object goes, so no slot ever points at a freed item.
        for (auto& slot : items_) {
            std::unique_ptr<Item> item = std::move(slot);
        }
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const Item* operator[](std::size_t index) const { return items_.at(index).get(); }
    Item* operator[](std::size_t index) { return items_.at(index).get(); }
    // An array holds objects, never empty slots.
    Item& append(std::unique_ptr<Item> item) {
        if (!item) {
            throw std::invalid_argument("Um item de matriz não pode ser vazio");
        }
        items_.push_back(std::move(item));
        return *items_.back();
    }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    std::vector<std::unique_ptr<Item>> items_;
};

template <class T>
concept ArrayOfRemotable = requires {
    typename T::ItemType;
}
&&std::derived_from<T, RemotableArray<typename T::ItemType>>;

// Writes and reads the content of one element; implemented in the XML room of this library.
class ElementWriter {
  public:
    virtual void writeText(const QString& text) = 0;
    virtual void writeNil() = 0;
    virtual void writeObject(const Remotable& object) = 0;
    virtual void writeEnumeration(std::type_index type, std::size_t ordinal) = 0;
    // Items go under the name the property's array item name gives, else the item class's.
    virtual void writeArrayItems(std::type_index item_type,
                                 const std::vector<const Remotable*>& items) = 0;

  protected:
    ~ElementWriter() = default;
};

class ElementReader {
  public:
    virtual bool isNil() = 0;
    virtual QString readText() = 0;
    virtual void readObject(Remotable& object) = 0;
    virtual std::size_t readEnumeration(std::type_index type) = 0;
    // Calls add_item for each item element; add_item creates the item and returns it to be read.
    virtual void readArrayItems(std::type_index item_type,
                                const std::function<Remotable*()>& add_item) = 0;
    virtual QString elementName() const = 0;

  protected:
    ~ElementReader() = default;
};

void writeValue(ElementWriter& writer, const QString& value);
void writeValue(ElementWriter& writer, std::int16_t value);
void writeValue(ElementWriter& writer, std::int32_t value);
void writeValue(ElementWriter& writer, std::int64_t value);
void writeValue(ElementWriter& writer, const std::unique_ptr<XSDateTime>& value);
void readValue(ElementReader& reader, QString& value);
void readValue(ElementReader& reader, std::int16_t& value);
void readValue(ElementReader& reader, std::int32_t& value);
void readValue(ElementReader& reader, std::int64_t& value);
void readValue(ElementReader& reader, std::unique_ptr<XSDateTime>& value);

template <std::derived_from<Remotable> T>
void writeValue(ElementWriter& writer, const std::unique_ptr<T>& value) {
    if (value) {
        writer.writeObject(*value);
    } else {
        writer.writeNil();
    }
}

template <std::derived_from<Remotable> T>
void readValue(ElementReader& reader, std::unique_ptr<T>& value) {
    if (reader.isNil()) {
        value.reset();
        return;
    }
    value = std::make_unique<T>();
    reader.readObject(*value);
}

template <ArrayOfRemotable A>
void writeValue(ElementWriter& writer, const A& value) {
    std::vector<const Remotable*> items;
    for (const auto& item : value) {
        items.push_back(item.get());
    }
    writer.writeArrayItems(typeid(typename A::ItemType), items);
}

template <ArrayOfRemotable A>
void readValue(ElementReader& reader, A& value) {
    using Item = typename A::ItemType;
    reader.readArrayItems(
        typeid(Item), [&value]() -> Remotable* { return &value.append(std::make_unique<Item>()); });
}

template <class E>
requires std::is_enum_v<E>
void writeValue(ElementWriter& writer, E value) {
    writer.writeEnumeration(typeid(E), static_cast<std::size_t>(value));
}

template <class E>
requires std::is_enum_v<E>
void readValue(ElementReader& reader, E& value) {
    value = static_cast<E>(reader.readEnumeration(typeid(E)));
}

// One element of a contract object: its name and its storage, with the type erased so that the
// XML writer and reader can walk any contract.
class ElementRef {
  public:
    template <class T>
    ElementRef(const char* name, Element<T>& element)
        : name_(name),
          element_(&element),
          specified_([](const void* e) { return static_cast<const Element<T>*>(e)->specified(); }),
          write_([](const void* e, ElementWriter& writer) {
              writeValue(writer, static_cast<const Element<T>*>(e)->value());
          }),
          read_([](void* e, ElementReader& reader) {
              T value{};
              readValue(reader, value);
              static_cast<Element<T>*>(e)->set(std::move(value));
          }) {}

    QString name() const { return QString::fromLatin1(name_); }
    bool specified() const { return specified_(element_); }
    void write(ElementWriter& writer) const { write_(element_, writer); }
    void read(ElementReader& reader) const { read_(element_, reader); }

  private:
    const char* name_;
    void* element_;
    bool (*specified_)(const void*);
    void (*write_)(const void*, ElementWriter&);
    void (*read_)(void*, ElementReader&);
};

}  // namespace korva::soap
