#pragma once
// The engine owner of a program with windows: it tells the user in an alert.

#include "engine/translationenginesuiteowner.h"

class AlertingEngineSuiteOwner : public TranslationEngineSuiteOwner {
public:
    void AlertNoEngine(const std::string& message) override;
};
