/*
 * Wraps a message or an action in a Qt event, then either queues it or delivers it at once.
 */
#include "ui/window/messages.h"

#include <QCoreApplication>

#include "ui/window/main_window.h"

const Message* MessageOf(const QEvent& event) {
    return event.type() == MessageEvent::TYPE ? &static_cast<const MessageEvent&>(event).message : nullptr;
}

void PostMessageTo(QObject* receiver, const Message& message) {
    // The queue owns a posted event and deletes it after delivery, hence new.
    if (receiver) QCoreApplication::postEvent(receiver, new MessageEvent(message));
}

void SendMessageTo(QObject* receiver, const Message& message) {
    // sendEvent() doesn't take ownership, so this event can live on the stack.
    MessageEvent event(message);
    if (receiver) QCoreApplication::sendEvent(receiver, &event);
}

void SendCommand(Command command) {
    SendMessageTo(g_mainWindow, {COMMAND_MESSAGE, command});
}

void PostAction(std::function<void()> action) {
    if (g_mainWindow) QCoreApplication::postEvent(g_mainWindow, new ActionEvent(std::move(action)));
}
