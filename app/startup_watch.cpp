/*
 * Prints the start-up's progress as timed lines and finds its outcome by polling. Steps arrive
 * through MainManager's event for as long as the watch lives, while Check reads failures and the
 * end from the two managers. The count of reports already printed is all that Check carries from
 * one call to the next.
 */
#include "app/startup_watch.h"

#include <cstdio>

#include "engine/core/time.h"
#include "game/core/main_manager.h"
#include "game/ui/ui_manager.h"

namespace farm::app {

int StartupOutcome::ExitStatus() const {
    switch (kind) {
        case Kind::Ready:
            return 0;
        case Kind::Failed:
            return 1;
        case Kind::Blocked:
            return 3;
    }
    return 1;
}

StartupWatch::StartupWatch(Print print)
    : m_Print(std::move(print)), m_Begin(std::chrono::steady_clock::now()) {
    // The handler captures this, so the destructor must remove it by its token, and a copy of the
    // watch would break that pairing.
    m_StepToken = MainManager::OnStartupStep.Add([this](std::string_view step) { Line(step); });
}

StartupWatch::~StartupWatch() {
    MainManager::OnStartupStep.Remove(m_StepToken);
}

double StartupWatch::Elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Begin).count();
}

void StartupWatch::Line(std::string_view text) {
    if (!m_Print) return;
    char time[48];
    std::snprintf(time, sizeof time, "[%8.3f s, frame %6d] ", Elapsed(), engine::Time::frameCount());
    m_Print(std::string(time) + std::string(text));
}

std::optional<StartupOutcome> StartupWatch::Check() {
    const UIManager* ui = UIManager::Singleton();
    const MainManager* main = MainManager::Singleton();
    // Until both managers exist nothing is printed or counted; reports already waiting are caught
    // up later.
    if (ui == nullptr || main == nullptr) return std::nullopt;

    // Every failure is printed once, whether or not it ends the start-up.
    for (; m_ErrorsSeen < ui->errorReports.size(); ++m_ErrorsSeen) {
        const UIManager::ErrorReport& report = ui->errorReports[m_ErrorsSeen];
        Line(std::string("failure: ") + UIManager::ErrorCodeName(report.code) +
             (report.error.empty() ? std::string() : " (" + report.error + ")"));
    }
    // The restart offer ends the start-up at once, named by the report the window acted on:
    // reports after it change nothing on screen.
    if (const auto& offer = ui->restartOfferReport()) {
        const char* code = UIManager::ErrorCodeName(offer->code);
        Line(std::string("the error window offers the restart: ") + code);
        return StartupOutcome{StartupOutcome::Kind::Failed, code};
    }
    // Tested after the restart offer, so a start-up that offers the restart counts as failed even
    // if it is also initialized.
    if (main->isInitialized()) return StartupOutcome{StartupOutcome::Kind::Ready, "end of start-up"};
    if (!main->isInited) return std::nullopt;
    // The update window comes before the terms: with both active the outcome is Blocked, exit
    // status 3.
    if (ui->updateRewardInfoActive) return StartupOutcome{StartupOutcome::Kind::Blocked, "update window"};
    if (ui->termsUIActive) return StartupOutcome{StartupOutcome::Kind::Ready, "terms window"};
    return std::nullopt;
}

}  // namespace farm::app
