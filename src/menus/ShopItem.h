#pragma once

#include <string>

#include "data/ItemProperties.h"
#include "data/VehicleProperties.h"

namespace bly {

/// A catalogue vehicle or item as the garage's sheets sell it: what they read of either.
struct ShopItem {
    VehicleProperties* Vehicle = nullptr;
    const ItemProperties* Item = nullptr;

    static ShopItem Of(VehicleProperties* vehicle) { return {vehicle, nullptr}; }
    static ShopItem Of(const ItemProperties* item) { return {nullptr, item}; }

    explicit operator bool() const { return Vehicle || Item; }
    bool operator==(const ShopItem& other) const { return Vehicle == other.Vehicle && Item == other.Item; }

    int ID() const { return Vehicle ? Vehicle->ID : Item ? Item->ID : -1; }
    const std::string& Name() const;
    const std::string& IAPId() const;
    int Price() const { return Vehicle ? Vehicle->Price : Item ? Item->Price : 0; }
    bool Owned() const { return Vehicle ? Vehicle->Owned() : Item && Item->Owned(); }
    void SetOwned(bool owned) const;
    /// The prerequisite's id, or -1.
    int DependsOn() const;

    template <class T>
    const T* As() const {
        return dynamic_cast<const T*>(Item);
    }
};

}  // namespace bly
