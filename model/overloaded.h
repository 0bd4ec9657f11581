#pragma once

namespace qm::model {

// A visitor made of lambdas, one per alternative: std::visit(Overloaded{…}, value).
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace qm::model
