/*
 * Builds the tables that lead from a message to a member function. BEGIN_MESSAGE_MAP opens a
 * static array inside GetThisMessageMap, the ON_ macros add an entry each, and END_MESSAGE_MAP
 * closes the array and links it to the base class's table. The virtual GetMessageMap gives the
 * table of an object's actual class, while the static GetThisMessageMap names the table of one
 * given class, which the chain needs. A class with a map needs DECLARE_MESSAGE_MAP in its
 * definition.
 */
#pragma once
// Message maps: a table per window class binding messages to member handlers,
// chained to the base class's table.
#include "platform/WinUser.h"

class CWnd;

namespace platform {

struct MessageMapEntry {
    UINT message;
    UINT notifyCode;  // WM_COMMAND: the notification code, e.g. BN_CLICKED
    UINT controlId;   // WM_COMMAND: the control's ID
    // A plain function pointer: the macros' lambdas capture nothing and get the window passed in.
    LRESULT (*handler)(CWnd& window, WPARAM wParam, LPARAM lParam);
};

struct MessageMap {
    // A function and not a pointer to the map, because the base's map is a local static that only
    // its function can reach.
    const MessageMap* (*base)();     // null for the root
    const MessageMapEntry* entries;  // ends with an entry whose handler is null
};

}  // namespace platform

// clang-format off
#define DECLARE_MESSAGE_MAP()                                       \
protected:                                                          \
    static const ::platform::MessageMap* GetThisMessageMap();       \
    const ::platform::MessageMap* GetMessageMap() const override;

// The array is left open, so only entries may stand between this and END_MESSAGE_MAP. The two
// aliases let the other macros name the classes without being told them.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                    \
    const ::platform::MessageMap* theClass::GetMessageMap() const                 \
    {                                                                             \
        return GetThisMessageMap();                                               \
    }                                                                             \
    const ::platform::MessageMap* theClass::GetThisMessageMap()                   \
    {                                                                             \
        using ThisClass = theClass;                                               \
        using TheBaseClass = baseClass;                                           \
        static const ::platform::MessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                          \
            {0, 0, 0, nullptr}};                                                   \
        static const ::platform::MessageMap map{&TheBaseClass::GetThisMessageMap, entries}; \
        return &map;                                                               \
    }

// The cast is unchecked, so the table may serve only windows of ThisClass or classes derived from
// it. A virtual member still reaches its override: CDialog's entry for IDOK runs a derived class's
// OnOK.
#define ON_COMMAND(id, memberFxn)                                                        \
    {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), [](CWnd& w, WPARAM, LPARAM) -> LRESULT { \
         static_cast<ThisClass&>(w).memberFxn();                                         \
         return 0;                                                                       \
     }},

#define ON_BN_CLICKED(id, memberFxn) ON_COMMAND(id, memberFxn)

#define ON_WM_PAINT()                                                         \
    {WM_PAINT, 0, 0, [](CWnd& w, WPARAM, LPARAM) -> LRESULT {                 \
         static_cast<ThisClass&>(w).OnPaint();                                \
         return 0;                                                            \
     }},

// The timer's ID travels in wParam.
#define ON_WM_TIMER()                                                         \
    {WM_TIMER, 0, 0, [](CWnd& w, WPARAM wParam, LPARAM) -> LRESULT {          \
         static_cast<ThisClass&>(w).OnTimer(static_cast<UINT_PTR>(wParam));   \
         return 0;                                                            \
     }},

// The icon handle itself is the message's result, so it is cast instead of returning 0.
#define ON_WM_QUERYDRAGICON()                                                          \
    {WM_QUERYDRAGICON, 0, 0, [](CWnd& w, WPARAM, LPARAM) -> LRESULT {                  \
         return reinterpret_cast<LRESULT>(static_cast<ThisClass&>(w).OnQueryDragIcon()); \
     }},

// The member's own result becomes the message's result, unlike in the entries that return 0.
#define ON_MESSAGE(message, memberFxn)                                        \
    {message, 0, 0, [](CWnd& w, WPARAM wParam, LPARAM lParam) -> LRESULT {    \
         return static_cast<ThisClass&>(w).memberFxn(wParam, lParam);         \
     }},

#define ON_WM_SYSCOMMAND()                                                              \
    {WM_SYSCOMMAND, 0, 0, [](CWnd& w, WPARAM wParam, LPARAM lParam) -> LRESULT {        \
         static_cast<ThisClass&>(w).OnSysCommand(static_cast<UINT>(wParam), lParam);     \
         return 0;                                                                      \
     }},
// clang-format on
