#pragma once
// The record a page is opened with (pagestack::open). A page that takes input takes one record
// type (its page_module::take_input); the records live in lower layers (misc/howtodata.h,
// misc/resultsdata.h, misc/pagerecords.h), so that an opener and the page name the same type
// without including each other.
#include <any>
#include <type_traits>
#include <utility>

namespace qv {

class page_input {
public:
    page_input() = default;
    template <class R>
    requires(!std::is_same_v<std::decay_t<R>, page_input>) explicit page_input(R record) : record_(std::move(record)) {}

    // Copies the record into `into` when it is of that type; false (and `into` unchanged) otherwise.
    template <class R>
    bool take(R& into) const
    {
        const R* r = std::any_cast<R>(&record_);
        if (!r)
            return false;
        into = *r;
        return true;
    }
    // The record of that type, or nullptr.
    template <class R>
    const R* get() const
    {
        return std::any_cast<R>(&record_);
    }
    bool empty() const { return !record_.has_value(); }

private:
    std::any record_;
};

}  // namespace qv
