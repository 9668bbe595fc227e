#pragma once
// Libraries the application loads when it first needs them (Qt WebEngine, Qt Multimedia), so a
// run that never shows a web page or plays a sound neither maps nor starts them.
namespace qv::rt {

// Loads the library `name` from the application's library folders and returns the table its
// `entry_point` gives, when the table's first member, its version, is `version`; nullptr
// (logged) otherwise.
const void* load_module(const char* name, const char* entry_point, int version);

// One library's table, loaded by the first get() and kept; a failed load is not tried again.
template <class Api>
class lazy_module {
public:
    constexpr lazy_module(const char* name, const char* entry_point, int version)
        : name_(name), entry_point_(entry_point), version_(version)
    {
    }
    const Api* get()
    {
        if (!tried_) {
            tried_ = true;
            table_ = static_cast<const Api*>(load_module(name_, entry_point_, version_));
        }
        return table_;
    }
    bool tried() const { return tried_; }
    bool loaded() const { return table_ != nullptr; }

private:
    const char* name_;
    const char* entry_point_;
    int version_;
    bool tried_ = false;
    const Api* table_ = nullptr;
};

}  // namespace qv::rt
