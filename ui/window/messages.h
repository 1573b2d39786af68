#pragma once

#include <QEvent>
#include <functional>
#include <utility>

#include "platform/window.h"
#include "ui/window/command_ids.h"

class QObject;

// The program's private messages. WM_RENDER_DONE is the engine's.
constexpr int WM_NEWTON_START = FIRST_PRIVATE_MESSAGE + 1;
constexpr int WM_NEWTON_DONE = FIRST_PRIVATE_MESSAGE + 2;
constexpr int WM_NEWTON_PROGRESS = FIRST_PRIVATE_MESSAGE + 3;
constexpr int WM_KEY_COLOR_MENU = FIRST_PRIVATE_MESSAGE + 88;
constexpr int WM_COLORS_REFRESH = FIRST_PRIVATE_MESSAGE + 99;
constexpr int WM_ZOOM_OUT = FIRST_PRIVATE_MESSAGE + 299;  // wParam and lParam: x and y in the image area

// The id of a message whose wParam is a Command.
constexpr int COMMAND_MESSAGE = 1;

// A message on its way through Qt's event queue; it arrives in the receiver's event().
struct MessageEvent : QEvent {
    static constexpr Type TYPE = User;

    explicit MessageEvent(const Message& content) : QEvent(TYPE), message(content) {}

    Message message;
};

// What PostAction sends to the main window.
struct ActionEvent : QEvent {
    static constexpr auto TYPE = static_cast<Type>(User + 1);

    explicit ActionEvent(std::function<void()> content) : QEvent(TYPE), action(std::move(content)) {}

    std::function<void()> action;
};

// The message that an event carries, or null for any other event.
const Message* MessageOf(const QEvent& event);

// Posting works from any thread and never waits; sending handles the message at once, on the interface thread.
// A null receiver, such as a dialog that isn't open, gets nothing.
void PostMessageTo(QObject* receiver, const Message& message);
void SendMessageTo(QObject* receiver, const Message& message);

// To the main window.
void SendCommand(Command command);

// Runs the action on the interface thread, after everything that was posted before it. From any thread.
void PostAction(std::function<void()> action);
