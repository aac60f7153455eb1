// An in-memory registry that behaves as the Win32 calls do and checks that keys are closed.
#pragma once

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "port/windows/Registry.h"

namespace orvex::test {

// Keys live in one map keyed by root and full path, and open handles point into it. OpenKeys shows
// how many keys are still unclosed, while Opens counts every open ever made.
class FakeRegistry final : public Registry {
public:
    struct Value {
        std::string name;
        uint32_t type;
        std::vector<uint8_t> data;
    };
    struct Key {
        std::vector<Value> values;
        std::vector<std::string> subkeys;
    };

    // The key at path, created with its parents (each listed as a subkey of the one above).
    Key& At(RegistryRoot root, const std::string& path)
    {
        // A missing key first creates its parent and lists its own last component as one of the
        // parent's subkeys. The count check keeps an existing key from being listed twice. For
        // example, A\\B\\C creates A, A\\B and A\\B\\C, listing B under A and C under A\\B. A path
        // with no backslash has no parent.
        const size_t slash = path.rfind('\\');
        if (slash != std::string::npos && !keys_.count({root, path})) {
            Key& parent = At(root, path.substr(0, slash));
            parent.subkeys.push_back(path.substr(slash + 1));
        }
        return keys_[{root, path}];
    }
    void SetString(RegistryRoot root, const std::string& path, const std::string& name, const std::string& text)
    {
        std::vector<uint8_t> data(text.begin(), text.end());
        // String values keep their terminating zero, so "abc" is stored as 4 bytes.
        data.push_back(0);
        At(root, path).values.push_back({name, RegSz, data});
    }
    void SetData(RegistryRoot root, const std::string& path, const std::string& name, uint32_t type,
                 std::vector<uint8_t> data)
    {
        // Values are appended, so when a name repeats, QueryValue returns the first one.
        At(root, path).values.push_back({name, type, std::move(data)});
    }
    static std::vector<uint8_t> Words(std::initializer_list<uint16_t> words)
    {
        // Each word is stored low byte first, so 0x0378 becomes the bytes 78 03.
        std::vector<uint8_t> data;
        for (uint16_t w : words) {
            data.push_back(static_cast<uint8_t>(w));
            data.push_back(static_cast<uint8_t>(w >> 8));
        }
        return data;
    }

    size_t OpenKeys() const { return open_.size(); }
    int Opens() const { return opens_; }

    bool OpenKey(RegistryRoot root, const std::string& path, RegistryKey& key) override
    {
        auto it = keys_.find({root, path});
        if (it == keys_.end())
            return false;
        // Handles start at 1 and are never reused, so a closed handle can never name another key.
        key = ++lastHandle_;
        open_[key] = &it->second;
        ++opens_;
        return true;
    }
    bool EnumValueName(RegistryKey key, uint32_t index, std::string& name) override
    {
        // map::at throws for a handle that was never opened or is already closed, so any such use
        // fails the test.
        const Key& k = *open_.at(key);
        if (index >= k.values.size())
            return false;
        name = k.values[index].name;
        return true;
    }
    bool EnumSubkeyName(RegistryKey key, uint32_t index, std::string& name) override
    {
        const Key& k = *open_.at(key);
        if (index >= k.subkeys.size())
            return false;
        name = k.subkeys[index];
        return true;
    }
    bool QueryValue(RegistryKey key, const std::string& name, uint32_t& type, uint8_t* data,
                    uint32_t& size) override
    {
        for (const Value& v : open_.at(key)->values) {
            if (v.name != name)
                continue;
            type = v.type;
            // size carries the buffer capacity in and the value's length out. A null buffer only
            // asks for the size, and a buffer that is too small fails but still reports the size
            // needed.
            const uint32_t capacity = size;
            size = static_cast<uint32_t>(v.data.size());
            if (!data)
                return true;
            if (v.data.size() > capacity)
                return false;
            if (!v.data.empty())
                std::memcpy(data, v.data.data(), v.data.size()); // the rest of data is left as it was
            return true;
        }
        // An absent name returns false and leaves type and size untouched.
        return false;
    }
    void CloseKey(RegistryKey key) override { open_.erase(key); }

private:
    std::map<std::pair<RegistryRoot, std::string>, Key> keys_;
    std::map<RegistryKey, Key*> open_;
    RegistryKey lastHandle_ = 0;
    int opens_ = 0;
};

} // namespace orvex::test
