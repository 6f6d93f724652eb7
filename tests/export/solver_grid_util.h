#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export/compact_computation.h"
#include "export/solver_grid.h"
#include "export/surf_register/create_surface_register.h"

namespace solver_grid_test {

struct SolverGrid {
    std::vector<pkg::GridLine> x, y, z;
    pkg::CellModel cells;
};

// The built model gridded as the compact computation grids it, with the request's mesh
// factors; false when the grid cannot be built.
inline bool GridAsComputed(const pkg::DetailedModel& model, SolverGrid& grid,
                           const pkg::CompactModelRequest& r = pkg::CompactModelRequest()) {
    const pkg::GridParameters parameters =
        pkg::MakeGridParameters(pkg::SmallestPartExtents(model.root), r.standard_length_factor_x,
                                r.standard_length_factor_y, r.standard_length_factor_z,
                                r.threshold_factor_x, r.threshold_factor_y, r.threshold_factor_z);
    return pkg::BuildSolverGrid(model, parameters, grid.x, grid.y, grid.z, grid.cells);
}

// The node registration of a compact kind (2, 3 or 4) over the grid; empty when none fits.
inline std::shared_ptr<pkg::surf_register::SurfaceRegister> Register(
    std::uint32_t kind, const std::string& type, std::shared_ptr<pkg::DetailedModel> model,
    const SolverGrid& g) {
    return pkg::surf_register::CreateSurfaceRegister(kind, type, std::move(model), g.x, g.y, g.z,
                                                     g.cells.material_cells, g.cells.part_cells,
                                                     g.cells.material_index, g.cells.part_index);
}

}  // namespace solver_grid_test
