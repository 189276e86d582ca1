// The reduced card as text: an aligned table for people, CSV for machines.
#pragma once

#include <string>
#include <vector>

#include "card/reduce.h"

namespace vestrel {

// The table, one row per point with its warnings, then the fit, the points it leaves out
// and why any point has no correction. Numbers rounded as printf rounds, without a sign
// where they round to zero; a number the point lacks (a failed solve) is a blank cell.
std::string cardtable(const std::vector<CardRow>& rows, const CorrectionFit& fit);

// One header row "point,kias,c,c_sigma,kcas,ktas,wind_from,wind_kt,alt_ft,dh_ft,warning",
// then the rows with every number in full: the shortest text that reads back to the same
// double, zero without a sign; a number the point lacks is an empty cell.
std::string cardcsv(const std::vector<CardRow>& rows);

}  // namespace vestrel
