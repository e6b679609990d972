// The program's wiring: the data module's factories and the services the screens of the areas
// reach the gate, the printer station and the shell through. shell/main.cpp calls both at start;
// a test that starts the main frame calls the same two, so it runs with the program's own services.
#pragma once

class TFrmDM;
class TSistema;
class ServicosCaixa;
class ServicosFechamento;
class ServicosFiscais;
class ServicosPesVenda;
class ServicosVenda;
class TTefApiPrograma;
class TTefPrograma;

// Before the data module is made; the factories make their components over the folders of the
// system given, which outlives the module.
void InstalaFabricas(const TSistema &sistema);
// The TEF wirings LigaTelas made, kept while the data module lives: the main frame takes the TEF
// API's, and gives itself to the classic TEF's for its lifetime.
struct TefLigados {
    TTefApiPrograma *tefApi = nullptr;
    TTefPrograma *tef = nullptr;
};

// Once the data module, the fiscal services, the sale's, the close's and the sale look-up's
// services exist; all outlive every screen.
TefLigados LigaTelas(TFrmDM &dm, ServicosFiscais &fiscais, ServicosVenda &venda, ServicosFechamento &fechamento,
                     ServicosPesVenda &pesVenda);
// The till's screens (manual operations, cheques) once the till's services exist; both outlive
// every screen.
void LigaTelasCaixa(TFrmDM &dm, ServicosCaixa &caixa);
