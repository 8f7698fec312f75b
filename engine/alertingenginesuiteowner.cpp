/*
 * Reports a missing engine as alert 304, with the caller's message passed on unchanged.
 */
#include "engine/alertingenginesuiteowner.h"

#include "framework/alerts.h"

void AlertingEngineSuiteOwner::AlertNoEngine(const std::string& message) {
    ShowAlert(304, message);
}
