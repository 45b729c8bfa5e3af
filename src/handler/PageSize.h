#pragma once

#include <QtGlobal>

// The page size of the paged exchanges (the people load and the
// complementary information): PA_TAILLEPAGE read as a whole number, or
// MobilePersonneRequest::TAILLE_PAGE (50) when that is 0 or less (empty, not
// a number, or negative, which would never end the paging).
qint32 pageSizeSetting();
