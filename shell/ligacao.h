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

// Before the data module is made; the factories make their components over the folders of the
// system given, which outlives the module.
void InstalaFabricas(const TSistema &sistema);
// Once the data module, the fiscal services, the sale's, the close's and the sale look-up's
// services exist; all outlive every screen. The TEF API wiring it made, for the main frame; it
// lives until the next call.
TTefApiPrograma &LigaTelas(TFrmDM &dm, ServicosFiscais &fiscais, ServicosVenda &venda, ServicosFechamento &fechamento,
                           ServicosPesVenda &pesVenda);
// The till's screens (manual operations, cheques) once the till's services exist; both outlive
// every screen.
void LigaTelasCaixa(TFrmDM &dm, ServicosCaixa &caixa);
