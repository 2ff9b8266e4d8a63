#pragma once
// The production test as the measurement sees it.

// 1 while the production-test mode is on (its menu is open), else 0.
int Produktionstest_IsActive();
