/*
 * Keeps the running modal sessions in one list, which each Entry pushes to and pops from, and
 * hands an exception leaving a handler to the innermost session, or on to the caller when none
 * runs.
 */
#include "platform/ModalStack.h"

#include <exception>
#include <vector>

#include "platform/DialogWindow.h"
#include "platform/services/EventLoop.h"

namespace platform {
namespace {

std::vector<ModalSession*>& sessions()
{
    static std::vector<ModalSession*> running;
    return running;
}

}  // namespace

ModalStack::Entry::Entry(ModalSession& session)
{
    sessions().push_back(&session);
}

ModalStack::Entry::~Entry()
{
    // Removes whatever is last, so entries must be destroyed in the reverse order of their
    // creation.
    sessions().pop_back();
}

Window* ModalStack::activeWindow()
{
    return sessions().empty() ? nullptr : &sessions().back()->window();
}

void ModalStack::deliver(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        if (sessions().empty())
            throw;
        sessions().back()->fail(std::current_exception());
    }
}

}  // namespace platform
