/*
 * Maps a GRIB type of level to the unit, direction and CF standard name of its coordinate by
 * comparing exact strings, the first match returning.
 */
#include "netcdf/level_attributes.h"

namespace dovix {

LevelAttributes level_attributes(const std::string& type) {
  // Pressure grows towards the ground, so larger numbers lie lower and the axis is positive down.
  if (type == "isobaricInhPa") return {"hPa", "down", "air_pressure"};
  if (type == "isobaricInPa") return {"Pa", "down", "air_pressure"};
  if (type == "isobaricLayer") return {"kPa", "down", "air_pressure"};
  if (type == "heightAboveGround" || type == "heightAboveGroundLayer") return {"m", "up", "height"};
  if (type == "heightAboveSea" || type == "heightAboveSeaLayer") return {"m", "up", "altitude"};
  if (type == "depthBelowLand" || type == "depthBelowLandLayer") return {"cm", "down", "depth"};
  if (type == "depthBelowSea") return {"m", "down", "depth"};
  if (type == "hybrid" || type == "hybridLayer") return {"1", "down", "model_level_number"};
  // The scale goes into the unit, so the coded number is stored as it is: 9950 reads as 9950 x
  // 1e-4 = 0.995.
  if (type == "sigma" || type == "sigmaLayer") return {"1e-4", "down", ""};  // sigma x 10000
  if (type == "theta" || type == "thetaLayer") return {"K", "up", "air_potential_temperature"};
  if (type == "potentialVorticity") return {"1e-9 K m2 kg-1 s-1", "up", ""};
  // surface, meanSea, cloudBase, entireAtmosphere, ...: a level number with no unit.
  return {"1", "up", ""};
}

}  // namespace dovix
