// SPDX-License-Identifier: MIT
#include "files/WriteRefusal.h"

#include <string>

namespace {

// Supplies the text behind the WriteRefusal codes: make_error_code pairs a refusal's number with
// this category, whose message() turns the number back into words.
class WriteRefusalCategory final : public std::error_category {
public:
    const char *name() const noexcept override { return "qm471-write"; }
    std::string message(int code) const override {
        switch (static_cast<WriteRefusal>(code)) {
            case WriteRefusal::kForeignLink:
                return "another user's link in a shared folder, not followed";
            case WriteRefusal::kOntoInput:
                return "the same file as an input";
        }
        return "refused";
    }
};

}  // namespace

std::error_code make_error_code(WriteRefusal refusal) {
    // Error codes compare their categories by address, so all must share this one object.
    static const WriteRefusalCategory category;
    return {static_cast<int>(refusal), category};
}
