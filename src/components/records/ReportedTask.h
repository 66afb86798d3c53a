#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>

#include <exception>

// Runs a screen's action to its end and stores its failure in the screen's
// view model. Holds the view model, not the screen: the action may end after
// the screen is gone, and must then report to nobody.
template <typename ViewModel>
QCoro::Task<void> runReportingTo(QPointer<ViewModel> viewModel, QCoro::Task<void> task) {
    try {
        co_await task;
    } catch (...) {
        if (viewModel)
            viewModel->setError(std::current_exception());
    }
}
