#pragma once

#include <QCoro/QCoroTask>
#include <QUuid>

struct AppServices;

// Fills a new workspace with a few records of every kind, so each screen
// shows rows rather than its empty state.
namespace DemoWorkspace {

QCoro::Task<void> seed(AppServices& services, QUuid organizationId);

} // namespace DemoWorkspace
