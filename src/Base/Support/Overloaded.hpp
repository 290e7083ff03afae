#pragma once

namespace orvane {

// Builds one visitor for std::visit out of several lambdas, one per case.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace orvane
