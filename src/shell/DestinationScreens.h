#pragma once

#include "shell/Destination.h"

class QWidget;

// A new screen for the destination's detail column, made with nothing but its
// parent: every screen takes the application state from its window.
QWidget* makeDestinationScreen(Destination destination, QWidget* parent);
