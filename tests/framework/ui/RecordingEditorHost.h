// An EditorHost that writes down every call, for tests of what the mouse
// makes an editor send.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Editor.h"

namespace kez::test {

struct EditCall {
    enum Kind { Begin, Perform, End } kind;
    int32_t index;
    float value;  // Perform only

    bool operator==(const EditCall&) const = default;
};

inline EditCall begin(int32_t index) { return {EditCall::Begin, index, 0.0f}; }
inline EditCall perform(int32_t index, float value) { return {EditCall::Perform, index, value}; }
inline EditCall end(int32_t index) { return {EditCall::End, index, 0.0f}; }

class RecordingEditorHost : public ui::EditorHost {
public:
    void beginEdit(int32_t index) override { calls.push_back(begin(index)); }
    void performEdit(int32_t index, float normalized) override { calls.push_back(perform(index, normalized)); }
    void endEdit(int32_t index) override { calls.push_back(end(index)); }

    std::vector<EditCall> calls;
};

// The calls in order, values within a float's rounding of the expected.
inline void expectCalls(const std::vector<EditCall>& actual, const std::vector<EditCall>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].kind, expected[i].kind) << "call " << i;
        EXPECT_EQ(actual[i].index, expected[i].index) << "call " << i;
        EXPECT_NEAR(actual[i].value, expected[i].value, 1e-6f) << "call " << i;
    }
}

}  // namespace kez::test
