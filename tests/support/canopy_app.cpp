/*
 * Hands out the CANOPY_APP_PATH macro, only when CANOPY_HAS_APP is defined.
 */
#include "tests/support/canopy_app.h"

#ifdef CANOPY_HAS_APP

namespace canopy::testing {

const char* CanopyApp() {
    return CANOPY_APP_PATH;
}

}  // namespace canopy::testing

#endif
