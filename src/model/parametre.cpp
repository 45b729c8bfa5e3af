#include "model/parametre.h"
