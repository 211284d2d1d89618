#pragma once

#include <deque>
#include <utility>

namespace tallyra::testing {

// The next of the answers a test scripted for a question, or `otherwise`
// once none is left.
template <typename Answer>
Answer NextAnswer(std::deque<Answer> &answers, Answer otherwise)
{
    if (answers.empty())
        return otherwise;
    Answer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

} // namespace tallyra::testing
