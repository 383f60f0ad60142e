/*
 * Wraps event delivery so that exceptions thrown by event handlers reach one callback instead of
 * leaving the event loop.
 */
#include "app/Application.h"

#include <exception>

namespace vorlane {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

void Application::SetExceptionHandler(std::function<void(const std::string&)> handler)
{
    handler_ = std::move(handler);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        if (handler_)
            handler_(failure.what());
    } catch (...) {
        if (handler_)
            handler_({});
    }
    return false;
}

} // namespace vorlane
